// The printed sheets, through the print server's real filter chain (plain text to PDF, the generic PDF
// printer): on every paper and set-up, each sheet holds whole tests, in the file's order, a line every
// 12 points.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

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
  const char* pageSize;                   // the PPD's name, the queue's default
  int testsPerSheet;                      // as many as fit between the margins of the page the text runs down
  double sheetHeight;                     // points, of the pages the PDF holds; 0: two pages side by side on each
  const char* queueDefault = nullptr;     // set by the administrator (lpadmin -o)
  const char* lpoptions = nullptr;        // the user's own line for the queue, which makes it their default
  const char* systemLpoptions = nullptr;  // the same, the system's (the client's server root)
  bool customSizes = false;               // a printer that takes custom sizes too
};

const Paper kPapers[] = {
    {"a4", "A4", 21, 842},
    {"letter", "Letter", 20, 792},
    {"a5", "A5", 14, 595},
    {"a4borderless", "A4.Fullbleed", 23, 842},
    // The user's paper and layout, as lp would print them.
    {"a4user", "A4", 14, 595, nullptr, "Default a4user media=A5"},
    {"a4pagesize", "A4", 13, 595, nullptr, "Default a4pagesize PageSize=A5 page-top=72"},
    {"a4twoup", "A4", 21, 0, nullptr, "Default a4twoup number-up=2"},
    // The paper by the names lp takes: the PPD's, PWG's, a custom size, on a queue of another paper.
    {"a4letter", "A4", 20, 792, nullptr, "Default a4letter media=Letter"},
    {"a4a6", "A4", 9, 420, nullptr, "Default a4a6 PageSize=A6"},
    {"a4both", "A4", 14, 595, nullptr, "Default a4both PageSize=A5 media=Letter"},  // as the filters take them
    {"a4system", "A4", 14, 595, nullptr, nullptr, "Default a4system media=A5"},
    {"a4pwgborderless", "A4", 23, 842, nullptr, "Default a4pwgborderless media=iso_a4_210x297mm_borderless"},
    {"a4custom", "A4", 10, 425.2, nullptr, "Default a4custom media=Custom.100x150mm", nullptr, true},
    // Landscape queues: the text runs along the long side, between the side margins (18 points).
    {"executive", "Executive", 13, 522, "orientation-requested-default=4"},
    {"a6", "A6", 7, 297, "orientation-requested-default=4"},
    {"dl", "EnvDL", 7, 311, "orientation-requested-default=4"},
    {"a5user", "A5", 10, 420, nullptr, "Default a5user orientation-requested=4"},
    {"a5landscape", "A5", 10, 420, nullptr, "Default a5landscape landscape"},  // a portrait queue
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

// The pages printed two to a sheet, from the sheets' rows: the left page's lines, then the right's.
// Their places are left out: the pages are scaled down.
std::vector<PrintedSheet> PagesSideBySide(const std::vector<std::vector<std::string>>& sheets) {
  std::vector<PrintedSheet> pages;
  for (const std::vector<std::string>& rows : sheets) {
    PrintedSheet left;
    PrintedSheet right;
    for (const std::string& row : rows) {
      // The text printer's glyphs are control characters: only the gap between the pages is blank.
      const std::size_t gap = row.find(' ');
      left.lines.push_back({row.substr(0, gap), 0});
      if (gap == std::string::npos) continue;
      const std::size_t rightStart = row.find_first_not_of(' ', gap);
      if (rightStart != std::string::npos) right.lines.push_back({row.substr(rightStart), 0});
    }
    pages.push_back(left);
    if (!right.lines.empty()) pages.push_back(right);
  }
  return pages;
}

TEST(PrintedSheetsEndToEnd, EverySheetHoldsWholeTestsInTheFilesOrderOnEveryPaper) {
  PrintServer& server = PrintServer::Shared();
  server.Reset();
  test_support::TempFolder work;
  for (const Paper& paper : kPapers) {
    if (paper.customSizes) {
      server.AddCustomSizePdfQueue(paper.queue, paper.pageSize);
    } else {
      server.AddPdfQueue(paper.queue, paper.pageSize);
    }
    if (paper.queueDefault != nullptr) server.SetQueueDefault(paper.queue, paper.queueDefault);
  }
  // Each run ends once the server has its job; the queues render their jobs side by side.
  for (const Paper& paper : kPapers) {
    SCOPED_TRACE(paper.queue);
    const test_support::TempFolder home;
    std::optional<std::string> destination = paper.queue;
    // The user's own options: root's are the system's (the client's server root), where the printing
    // library reads them for root from CUPS 2.4.20 on; anyone else's are in their home.
    const std::filesystem::path userOptions =
        ::geteuid() == 0 ? std::filesystem::path(server.Folder()) / "lpoptions" : home.Path() / ".cups" / "lpoptions";
    const std::filesystem::path optionsFile =
        paper.systemLpoptions != nullptr ? std::filesystem::path(server.Folder()) / "lpoptions" : userOptions;
    const char* const optionsLine = paper.systemLpoptions != nullptr ? paper.systemLpoptions : paper.lpoptions;
    if (optionsLine != nullptr) {
      std::filesystem::create_directories(optionsFile.parent_path());
      std::ofstream(optionsFile) << optionsLine << "\n";
      destination.reset();
    }
    test_support::EnvironmentChanges client = server.ClientOf(server.SocketPath(), destination);
    client["HOME"] = home.Path().string();
    test_support::PtyOptions options = FrozenClockOptions(client);
    options.workingDirectory = work.Path().string();
    PtySession session(options);
    ASSERT_TRUE(StartAtMenu(session, kTests));
    session.Type("p");
    ASSERT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    if (optionsLine != nullptr) std::filesystem::remove(optionsFile);
  }
  std::vector<std::string> groups;
  for (const NumbersTest& test : KnownSeedTests(kTests)) {
    groups.push_back(test.firstLine);
    groups.push_back(test.secondLine);
  }
  for (const Paper& paper : kPapers) {
    SCOPED_TRACE(paper.queue);
    ASSERT_TRUE(server.WaitUntilIdle(paper.queue, std::chrono::seconds(40)));
    const bool twoUp = paper.sheetHeight == 0;
    const std::vector<PrintedSheet> sheets = twoUp
                                                 ? PagesSideBySide(ReadPrintedPdfRows(server.PrintedFile(paper.queue)))
                                                 : ReadPrintedPdf(server.PrintedFile(paper.queue));
    const int linesPerSheet = 2 * paper.testsPerSheet;
    EXPECT_EQ(static_cast<int>(sheets.size()), (kTests + paper.testsPerSheet - 1) / paper.testsPerSheet);
    for (const PrintedSheet& sheet : sheets) ASSERT_NEAR(sheet.height, paper.sheetHeight, 1.0);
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
        if (l > 0 && !twoUp) {
          EXPECT_NEAR(lines[l].top - lines[l - 1].top, l % 2 == 1 ? 12.0 : 24.0, 0.01) << "line " << l + 1;
        }
      }
    }
    EXPECT_EQ(next, groups.size()) << "lines of groups printed";
  }
}

}  // namespace
}  // namespace e2e
