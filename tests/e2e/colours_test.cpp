// The two looks of the program's text, normal and highlight, on a colour terminal and on terminals
// without colour, and the colours it never sends.

#include <gtest/gtest.h>

#include <algorithm>

#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"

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

// PC colour 11 (light cyan) shows as ANSI 14, PC colour 14 (yellow) as ANSI 11; without colours the
// highlight is bold and normal text is neither bold nor coloured.
const TerminalKind kTerminalKinds[] = {
    {"xterm-256color", {}, {14, std::nullopt}, {11, std::nullopt}, true},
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

}  // namespace
}  // namespace e2e
