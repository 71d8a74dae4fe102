// The moves left, down and to column 1, and the scroll, are the terminal's own: on an entry whose moves
// are escape sequences and on one that has none of them but cup, the count prompt's answers, its
// refusals, the scrolls that they bring and the erase of a typed digit show the same screen as on the
// entry they are made from, and no BS, LF or CR is sent as itself.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "program_under_test.h"
#include "support/keys.h"
#include "support/terminfo_fixture.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

// An xterm's own escape sequences for each move (CUB, CUD, CHA, IND), and an entry with none at all.
const char kEntries[] = R"(moves-escaped|an xterm whose moves are escape sequences,
    OTbs@, cub1=\E[D, cud1=\E[B, cr=\E[G, ind=\ED, use=xterm-256color,
moves-none|an xterm with no moves but cup,
    OTbs@, cub1@, cud1@, cr@, ind@, use=xterm-256color,
)";

// The answer on `row` was refused with the screen scrolled to the bottom: the answer, the warning, an
// empty row and the prompt again on the bottom row.
PtySession::ScreenCheck RefusedAtTheBottom(const std::string& answer) {
  return [answer](const VtermScreen& screen) {
    const int bottom = screen.Rows();
    return screen.Row(bottom - 3) == std::string(kPrompt) + answer && screen.Row(bottom - 2) == kWarning &&
           screen.Row(bottom - 1).empty() && PromptWaitsOn(bottom)(screen);
  };
}

// Nine refused answers, the last two of them at the bottom, which scrolls; then 12 typed and the 2 erased.
testing::AssertionResult RefuseUntilScrolledThenErase(PtySession& session) {
  if (testing::AssertionResult started = StartAtFirstPrompt(session); !started) return started;
  for (int answer = 1; answer <= 9; ++answer) {
    const std::string text = "a" + std::to_string(answer);
    const int row = 3 * answer;
    session.Type(text);
    session.Type(keys::kEnter);
    const PtySession::ScreenCheck refused = row + 3 <= 25 ? RefusedOn(row) : RefusedAtTheBottom(text);
    if (testing::AssertionResult shown = session.WaitUntil("answer " + text + " refused", refused); !shown) {
      return shown;
    }
  }
  session.Type("12");
  session.Type(keys::kBackspace);
  return session.WaitUntil("the 2 erased", PromptWaitsOn(25, "1"));
}

// Each cell shows the same character, in the same colour, and the cursor stands in the same place.
testing::AssertionResult SameScreen(const VtermScreen& shown, const VtermScreen& expected) {
  for (int row = 1; row <= expected.Rows(); ++row) {
    for (int column = 1; column <= expected.Columns(); ++column) {
      const char32_t character = expected.CodePoint(column, row);
      // A blank looks the same in any colour.
      if (shown.CodePoint(column, row) != character ||
          (character != U' ' && shown.Foreground(column, row) != expected.Foreground(column, row))) {
        return testing::AssertionFailure() << "column " << column << ", row " << row << " differs:\n"
                                           << shown.Dump() << "wanted:\n"
                                           << expected.Dump();
      }
    }
  }
  if (shown.CursorColumn() != expected.CursorColumn() || shown.CursorRow() != expected.CursorRow()) {
    return testing::AssertionFailure() << "the cursor differs:\n" << shown.Dump() << "wanted:\n" << expected.Dump();
  }
  return testing::AssertionSuccess();
}

TEST(TerminalMovesEndToEnd, AnEntrysOwnMovesOrNoneButCupShowTheSameScreen) {
  PtySession reference(ProgramOptions({{"TERM", "xterm-256color"}}));
  ASSERT_TRUE(RefuseUntilScrolledThenErase(reference));
  ASSERT_EQ(reference.Screen().Row(22), std::string(kPrompt) + "a9") << reference.Screen().Dump();

  const test_support::TerminfoFixture fixture(kEntries);
  for (const char* term : {"moves-escaped", "moves-none"}) {
    SCOPED_TRACE(term);
    PtySession session(ProgramOptions({{"TERM", term}, {"TERMINFO", fixture.Folder()}}));
    ASSERT_TRUE(RefuseUntilScrolledThenErase(session));
    EXPECT_TRUE(SameScreen(session.Screen(), reference.Screen()));
    session.Type(keys::Ctrl('a'));  // the answer removed: an empty one ends the program
    session.Type(keys::kEnter);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));

    const std::string& output = session.Output();
    EXPECT_EQ(output.find_first_of("\b\n\r"), std::string::npos)
        << "no BS, LF or CR as itself: " << testing::PrintToString(output);
    if (term == std::string_view("moves-escaped")) {
      EXPECT_NE(output.find("\x1b[D"), std::string::npos) << "the erase's move left";
      EXPECT_NE(output.find("\x1b"
                            "D"),
                std::string::npos)
          << "the scroll";
    }
  }
}

}  // namespace
}  // namespace e2e
