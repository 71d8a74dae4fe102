#include "printed_pdf.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "support/run_command.h"

namespace e2e {
namespace {

using test_support::RunCommand;

std::string Pdftotext(const std::vector<std::string>& options, const std::string& path) {
  std::vector<std::string> command = {"/usr/bin/pdftotext"};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(path);
  command.push_back("-");
  const auto result = RunCommand({command, {}, "", true, std::chrono::seconds(30)});
  if (result.timedOut || result.status != test_support::ExitStatus::Code(0)) {
    throw std::runtime_error("pdftotext " + path + " failed: " + result.errors);
  }
  return result.output;
}

double Attribute(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) throw std::runtime_error("no " + name + " in " + element);
  return std::strtod(element.c_str() + at + name.size() + 3, nullptr);
}

// Each sheet's height and the tops of its lines, from the layout pdftotext finds. On a sheet turned to
// landscape it gives the text's lines standing upright, one beside the other, in an order of its own:
// there a line's place is across the sheet, and the places are sorted.
std::vector<PrintedSheet> SheetLayouts(const std::string& html) {
  std::vector<PrintedSheet> sheets;
  for (std::size_t at = html.find("<page "); at != std::string::npos; at = html.find("<page ", at + 1)) {
    const std::size_t end = html.find("</page>", at);
    PrintedSheet sheet;
    sheet.height = Attribute(html.substr(at, html.find('>', at) - at), "height");
    std::vector<double> tops;
    for (std::size_t line = html.find("<line ", at); line < end; line = html.find("<line ", line + 1)) {
      const std::string element = html.substr(line, html.find('>', line) - line);
      const bool upright = Attribute(element, "yMax") - Attribute(element, "yMin") >
                           Attribute(element, "xMax") - Attribute(element, "xMin");
      tops.push_back(Attribute(element, upright ? "xMin" : "yMin"));
    }
    std::sort(tops.begin(), tops.end());
    for (const double top : tops) sheet.lines.push_back({"", top});
    sheets.push_back(sheet);
  }
  return sheets;
}

// Each sheet's lines of text that are not empty, top to bottom.
std::vector<std::vector<std::string>> SheetTexts(const std::string& text) {
  std::vector<std::vector<std::string>> sheets(1);
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == '\f') {
      if (!line.empty()) sheets.back().push_back(line);
      line.clear();
      if (c == '\f') sheets.emplace_back();
    } else {
      line += c;
    }
  }
  if (sheets.back().empty()) sheets.pop_back();
  return sheets;
}

}  // namespace

std::vector<std::vector<std::string>> ReadPrintedPdfRows(const std::string& path) {
  return SheetTexts(Pdftotext({"-layout"}, path));
}

std::vector<PrintedSheet> ReadPrintedPdf(const std::string& path) {
  std::vector<PrintedSheet> sheets = SheetLayouts(Pdftotext({"-bbox-layout"}, path));
  const std::vector<std::vector<std::string>> texts = SheetTexts(Pdftotext({"-layout"}, path));
  if (texts.size() != sheets.size()) throw std::runtime_error("pdftotext gives two counts of sheets for " + path);
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    if (texts[s].size() != sheets[s].lines.size()) {
      throw std::runtime_error("pdftotext gives two counts of lines on sheet " + std::to_string(s + 1));
    }
    for (std::size_t l = 0; l < texts[s].size(); ++l) sheets[s].lines[l].glyphs = texts[s][l];
  }
  return sheets;
}

}  // namespace e2e
