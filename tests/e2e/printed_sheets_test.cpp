// The printed sheets, through the print server's real filter chain (plain text to PDF, the generic PDF
// printer): on every paper, each sheet holds whole tests, in the file's order, a line every 12 points.

#include <gtest/gtest.h>

#include <map>

#include "known_seed.h"
#include "output_menu.h"
#include "printed_pdf.h"
#include "support/print_server.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PrintServer;
using test_support::PtySession;

constexpr int kTests = 255;

struct Paper {
  const char* queue;
  const char* pageSize;  // the PPD's name
  int testsPerSheet;     // as many as fit between its margins
};

const Paper kPapers[] = {
    {"a4", "A4", 21},
    {"letter", "Letter", 20},
    {"a5", "A5", 14},
    {"a4borderless", "A4.Fullbleed", 23},
};

// Reads the glyph numbers of the text printer's font back as characters: each glyph stands for the
// character of the file at its place, the same one everywhere.
class GlyphReader {
 public:
  testing::AssertionResult Matches(const std::string& glyphs, const std::string& expected) {
    if (glyphs.size() != expected.size()) {
      return testing::AssertionFailure() << glyphs.size() << " glyphs for \"" << expected << "\"";
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      const auto [known, added] = characters_.emplace(glyphs[i], expected[i]);
      if (known->second != expected[i]) {
        return testing::AssertionFailure() << "\"" << expected << "\": a glyph that stood for '" << known->second
                                           << "' stands for '" << expected[i] << "' at " << i;
      }
      if (added && !glyphsOf_.emplace(expected[i], glyphs[i]).second) {
        return testing::AssertionFailure() << "\"" << expected << "\": two glyphs for '" << expected[i] << "'";
      }
    }
    return testing::AssertionSuccess();
  }

 private:
  std::map<char, char> characters_;
  std::map<char, char> glyphsOf_;
};

TEST(PrintedSheetsEndToEnd, EverySheetHoldsWholeTestsInTheFilesOrderOnEveryPaper) {
  PrintServer& server = PrintServer::Shared();
  server.Reset();
  test_support::TempFolder work;
  for (const Paper& paper : kPapers) server.AddPdfQueue(paper.queue, paper.pageSize);
  // Each run ends once the server has its job; the four queues render their jobs side by side.
  for (const Paper& paper : kPapers) {
    SCOPED_TRACE(paper.queue);
    test_support::PtyOptions options = FrozenClockOptions(
        {{"CUPS_SERVER", server.SocketPath()}, {"CUPS_SERVERROOT", server.Folder()}, {"LPDEST", paper.queue},
         {"PRINTER", std::nullopt}});
    options.workingDirectory = work.Path().string();
    PtySession session(options);
    ASSERT_TRUE(StartAtMenu(session, kTests));
    session.Type("p");
    ASSERT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
  std::vector<std::string> groups;
  for (const NumbersTest& test : KnownSeedTests(kTests)) {
    groups.push_back(test.firstLine);
    groups.push_back(test.secondLine);
  }
  for (const Paper& paper : kPapers) {
    SCOPED_TRACE(paper.queue);
    ASSERT_TRUE(server.WaitUntilIdle(paper.queue, std::chrono::seconds(40)));
    const std::vector<PrintedSheet> sheets = ReadPrintedPdf(server.PrintedFile(paper.queue));
    const int linesPerSheet = 2 * paper.testsPerSheet;
    EXPECT_EQ(static_cast<int>(sheets.size()), (kTests + paper.testsPerSheet - 1) / paper.testsPerSheet);
    GlyphReader reader;
    std::size_t next = 0;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      SCOPED_TRACE("sheet " + std::to_string(s + 1));
      const std::vector<PrintedLine>& lines = sheets[s].lines;
      EXPECT_EQ(lines.size() % 2, 0u) << "a test split across sheets";
      if (s + 1 < sheets.size()) {
        EXPECT_EQ(static_cast<int>(lines.size()), linesPerSheet);
      }
      for (std::size_t l = 0; l < lines.size() && next < groups.size(); ++l, ++next) {
        ASSERT_TRUE(reader.Matches(lines[l].glyphs, groups[next])) << "line " << l + 1;
        // Two lines of groups 12 points apart, then the empty line: the next test 24 points further.
        if (l > 0) {
          EXPECT_NEAR(lines[l].top - lines[l - 1].top, l % 2 == 1 ? 12.0 : 24.0, 0.01) << "line " << l + 1;
        }
      }
    }
    EXPECT_EQ(next, groups.size()) << "lines of groups printed";
  }
}

}  // namespace
}  // namespace e2e
