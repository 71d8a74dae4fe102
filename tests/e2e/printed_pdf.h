#pragma once
// A printed PDF read back with poppler's pdftotext: each sheet's lines of text, top to bottom, with
// where each line stands. The text printer's embedded font has no map back to characters, so a
// line's text comes out as the font's glyph numbers, one byte a character.

#include <string>
#include <vector>

namespace e2e {

struct PrintedLine {
  std::string glyphs;
  double top = 0;  // points from the top of the sheet, as its text reads
};

struct PrintedSheet {
  double height = 0;  // as its text reads
  std::vector<PrintedLine> lines;
};

// Throws std::runtime_error when pdftotext cannot read it.
std::vector<PrintedSheet> ReadPrintedPdf(const std::string& path);
// Each sheet's rows of text that are not empty, as they stand across the sheet (pages printed side by
// side share a row).
std::vector<std::vector<std::string>> ReadPrintedPdfRows(const std::string& path);

}  // namespace e2e
