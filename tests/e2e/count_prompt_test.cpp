// The answer to "How many tests?": which answers end the program, which are accepted, and how a refused
// one is warned about.

#include <gtest/gtest.h>

#include "program_under_test.h"
#include "support/keys.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

// Each test runs the real program on a pseudo-terminal, types an answer at the first prompt on row
// 3, and judges it by the screen, the bells and the exit code. Every answer in a list gets a
// session of its own, so rows and bell counts start afresh. Zero or nothing ends the program with
// code 0, 1 to 255 lets it go on, and anything else is refused with a warning and a new prompt.
TEST(CountPromptEndToEnd, AnEmptyOrZeroAnswerEndsTheProgram) {
  for (const std::string answer : {"", "0", "00", "+0", "-0", "$0", "  0"}) {
    SCOPED_TRACE("answer \"" + answer + "\"");
    PtySession session(ProgramOptions());
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type(answer);
    session.Type(keys::kEnter);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    const VtermScreen& screen = session.Screen();
    // Text reads an exact width, so blanks at the end of the prompt or the answer count too; Row
    // drops them.
    EXPECT_EQ(screen.Text(1, 3, static_cast<int>(kPrompt.size() + answer.size())), std::string(kPrompt) + answer);
    EXPECT_EQ(screen.Row(4), "") << screen.Dump();
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), 4);
    EXPECT_EQ(screen.Bells(), 0);
  }
}

TEST(CountPromptEndToEnd, ACountFrom1To255IsAccepted) {
  // A leading blank, a sign, zeros in front and $ for hexadecimal are all allowed. In 32 bits
  // $FFFFFFFF is -1, so -$FFFFFFFF comes to 1 and is in range.
  for (const std::string answer : {"1", "255", "007", "+7", "$FF", "$ff", " 7", "-$FFFFFFFF"}) {
    SCOPED_TRACE("answer \"" + answer + "\"");
    PtySession session(ProgramOptions());
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type(answer);
    session.Type(keys::kEnter);
    // Accepted: the program goes on below the answer (to the output menu, whose own tests check it) or
    // ends; it neither warns nor asks for the count again.
    ASSERT_TRUE(session.WaitUntil("the program going on after the count", [&](const VtermScreen& screen) {
      // The bell is among the conditions so that a refusal ends the wait at once and fails the
      // checks below, not by a timeout.
      return !session.Running() || !screen.Row(5).empty() || screen.Bells() > 0;
    }));
    if (!session.Running()) {
      EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));  // also reads what it wrote last
    }
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Bells(), 0) << screen.Dump();
    EXPECT_EQ(screen.Row(4), "") << screen.Dump();
    EXPECT_FALSE(screen.Row(5).starts_with(kWarning) || screen.Row(6).starts_with("How many tests?")) << screen.Dump();
  }
}

TEST(CountPromptEndToEnd, ARefusedAnswerRingsWarnsAndAsksAgain) {
  // The blank that may stand before a number may not follow it: " 7" is accepted, "7 " is not.
  // $FFFFFFFF without the minus is -1, out of range.
  for (const std::string answer : {"256", "-1", "$100", "7 ", "   ", "abc", "1e2", "0x10", "5.0", "+", "-", "$", "--5",
                                   "99999999999", "$FFFFFFFF"}) {
    SCOPED_TRACE("answer \"" + answer + "\"");
    PtySession session(ProgramOptions());
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type(answer);
    session.Type(keys::kEnter);
    ASSERT_TRUE(session.WaitUntil("the warning and the prompt on row 6", RefusedOn(3)));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Text(1, 3, static_cast<int>(kPrompt.size() + answer.size())), std::string(kPrompt) + answer);
    EXPECT_EQ(screen.Bells(), 1);
    EXPECT_TRUE(session.Running());
    // It waits for the next answer, and takes it.
    session.Type(keys::kEnter);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    // The new prompt stood on row 6, so its Enter leaves the cursor on row 7.
    EXPECT_EQ(session.Screen().CursorRow(), 7);
  }
}

TEST(CountPromptEndToEnd, EveryRefusedAnswerIsWarnedAbout) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("x\r");
  ASSERT_TRUE(session.WaitUntil("the first warning", RefusedOn(3)));
  session.Type("y\r");
  // Each refusal moves the prompt down three rows, so the second answer stands on row 6.
  ASSERT_TRUE(session.WaitUntil("the second warning", RefusedOn(6)));
  // Bells counts from the start of the session: one for each refusal.
  EXPECT_EQ(session.Screen().Bells(), 2);
  EXPECT_EQ(session.Screen().Row(3), std::string(kPrompt) + "x");
  EXPECT_EQ(session.Screen().Row(4), kWarning);
}

TEST(CountPromptEndToEnd, CtrlCShowsCaretCAndEndsWithCode255) {
  for (const std::string typed : {"", "12"}) {
    SCOPED_TRACE("typed \"" + typed + "\"");
    PtySession session(ProgramOptions());
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type(typed);
    // Waiting for the echo makes sure that the break finds the digits already on the screen, so ^C
    // must come right after them.
    ASSERT_TRUE(session.WaitUntil("the echo", PromptWaitsOn(3, typed)));
    session.Type(keys::Ctrl('c'));
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Row(3), std::string(kPrompt) + typed + "^C") << screen.Dump();
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), 4);
  }
}

}  // namespace
}  // namespace e2e
