// The two looks of the program's text, normal and highlight, on terminals of 256 colours, 16, direct
// colours and none, and the colours it never sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc_palette.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "terminfo_entry.h"

namespace e2e {
namespace {

using test_support::EnvironmentChanges;
using test_support::PtySession;
namespace keys = test_support::keys;

struct TerminalKind {
  const char* name;
  EnvironmentChanges environment;
  Look normal;
  Look highlight;
  bool colours;  // whether the program may send colours at all
};

// PC colour 11 (light cyan) shows as ANSI 14, PC colour 14 (yellow) as ANSI 11, neither of them bold;
// without colours the highlight is bold and normal text is neither bold nor coloured.
const TerminalKind kTerminalKinds[] = {
    {"xterm-256color", {}, {14, false}, {11, false}, true},
    {"TERM=xterm-16color", {{"TERM", "xterm-16color"}}, {14, false}, {11, false}, true},
    {"NO_COLOR=1", {{"NO_COLOR", "1"}}, {-1, false}, {-1, true}, false},
    {"TERM=vt100 (no colours in terminfo)", {{"TERM", "vt100"}}, {-1, false}, {-1, true}, false},
};

bool IsColour(int parameter) { return (parameter >= 30 && parameter <= 38) || (parameter >= 90 && parameter <= 97); }
bool IsBackground(int parameter) {
  return (parameter >= 40 && parameter <= 48) || (parameter >= 100 && parameter <= 107);
}

TEST(ColoursEndToEnd, TitleAndWarningAreHighlightedAndTheRestIsNormal) {
  for (const TerminalKind& kind : kTerminalKinds) {
    SCOPED_TRACE(kind.name);
    PtySession session(ProgramOptions(kind.environment));
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("x?");
    session.Type(keys::kEnter);
    ASSERT_TRUE(session.WaitUntil("the answer refused", RefusedOn(3)));

    const auto& screen = session.Screen();
    EXPECT_TRUE(CellsLook(screen, 1, 1, static_cast<int>(kTitle.size()), kind.highlight)) << "title";
    EXPECT_TRUE(CellsLook(screen, 1, 3, static_cast<int>(kPrompt.size()), kind.normal)) << "prompt";
    EXPECT_TRUE(CellsLook(screen, kAnswerColumn, 3, 2, kind.normal)) << "echo of the answer";
    EXPECT_TRUE(CellsLook(screen, 1, 4, static_cast<int>(kWarning.size()), kind.highlight)) << "warning";
    EXPECT_TRUE(CellsLook(screen, 1, 6, static_cast<int>(kPrompt.size()), kind.normal)) << "prompt again";

    const std::vector<int> sgr = SgrParameters(session.Output());
    EXPECT_TRUE(std::none_of(sgr.begin(), sgr.end(), IsBackground)) << "the background is the terminal's own";
    if (!kind.colours) {
      EXPECT_TRUE(std::none_of(sgr.begin(), sgr.end(), IsColour)) << "no colour is ever sent";
    }
  }
}

// Every non-blank cell of `length` cells from (column, row) shows the direct colour `rgb`.
testing::AssertionResult CellsShowRgb(const test_support::VtermScreen& screen, int column, int row, int length,
                                      std::uint32_t rgb) {
  for (int at = column; at < column + length; ++at) {
    if (screen.CodePoint(at, row) == U' ') continue;
    const std::optional<std::uint32_t> shown = screen.DirectForeground(at, row);
    if (shown != rgb) {
      return testing::AssertionFailure() << "column " << at << ", row " << row << " shows "
                                         << (shown ? testing::PrintToString(*shown) : "no direct colour") << "; wanted "
                                         << rgb << "\n"
                                         << screen.Dump();
    }
  }
  return testing::AssertionSuccess();
}

// A direct-colour terminal shows the PC's own yellow and light cyan, FFFF55 and 55FFFF, in whichever of
// the three forms its entry sends them: ESC [ 38;2;R;G;B m (st), 38:2:R:G:B (kitty) and 38:2::R:G:B with
// its empty colour space (xterm), read here as the bytes themselves, as this libvterm does not know that
// form.
TEST(ColoursEndToEnd, ADirectColourTerminalShowsThePcColoursOwnRedGreenAndBlue) {
  for (const char* term : {"st-direct", "kitty-direct", "xterm-direct"}) {
    SCOPED_TRACE(term);
    PtySession session(ProgramOptions({{"TERM", term}}));
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("x?");
    session.Type(keys::kEnter);
    ASSERT_TRUE(session.WaitUntil("the answer refused", RefusedOn(3)));

    const std::string& output = session.Output();
    const std::uint32_t yellow = kPcPalette[14];
    const std::uint32_t lightCyan = kPcPalette[11];
    EXPECT_NE(output.find(TerminfoString(term, "setaf", {static_cast<int>(yellow)})), std::string::npos);
    EXPECT_NE(output.find(TerminfoString(term, "setaf", {static_cast<int>(lightCyan)})), std::string::npos);
    EXPECT_EQ(output.find(TerminfoString(term, "setaf", {8 + 3})), std::string::npos) << "no setaf of 8 + hue";
    if (term == std::string_view("xterm-direct")) {
      EXPECT_NE(output.find("\x1b[38:2::255:255:85m"), std::string::npos) << testing::PrintToString(output);
      EXPECT_NE(output.find("\x1b[38:2::85:255:255m"), std::string::npos) << testing::PrintToString(output);
      continue;
    }
    const auto& screen = session.Screen();
    EXPECT_TRUE(CellsShowRgb(screen, 1, 1, static_cast<int>(kTitle.size()), yellow)) << "title";
    EXPECT_TRUE(CellsShowRgb(screen, 1, 3, static_cast<int>(kPrompt.size()), lightCyan)) << "prompt";
    EXPECT_TRUE(CellsShowRgb(screen, 1, 4, static_cast<int>(kWarning.size()), yellow)) << "warning";
    EXPECT_TRUE(CellsLook(screen, 1, 1, static_cast<int>(kTitle.size()), {-2, false})) << "and not bold";
  }
}

}  // namespace
}  // namespace e2e
