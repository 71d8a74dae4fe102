// Editing the answer at the count prompt: removing characters, bringing back the previous answer, the
// length limit, and keys that must do nothing.

#include <gtest/gtest.h>

#include "program_under_test.h"
#include "support/keys.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

// An answer of 0 ends the program, any other count goes on: so the exit shows what the answer really was,
// not only what the screen shows.
void ExpectAnswerTakenAsZero(PtySession& session) {
  // Taken before Enter, so that bells from earlier refusals in the same session do not count as a
  // warning here.
  const int bells = session.Screen().Bells();
  session.Type(keys::kEnter);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0)) << session.Screen().Dump();
  EXPECT_EQ(session.Screen().Bells(), bells) << "no warning";
}

// With the 5 still in the answer the count would be 5 and the program would go on to the menu, so
// the exit shows that the character left the answer and not just the screen.
TEST(CountPromptEditingEndToEnd, BackspaceAndCtrlSRemoveTheLastCharacter) {
  for (const std::string& key : {std::string(keys::kBackspace), keys::Ctrl('s')}) {
    SCOPED_TRACE(testing::PrintToString(key));
    PtySession session(ProgramOptions());
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("05");
    ASSERT_TRUE(session.WaitUntil("the echo", PromptWaitsOn(3, "05")));
    session.Type(key);
    ASSERT_TRUE(session.WaitUntil("the 5 removed", PromptWaitsOn(3, "0")));
    ExpectAnswerTakenAsZero(session);
  }
}

// Both keys must clear the whole answer: if only the 2 went, the count would be 1 and the program
// would not end.
TEST(CountPromptEditingEndToEnd, EscAndCtrlARemoveEverythingTyped) {
  for (const std::string& key : {std::string(keys::kEscape), keys::Ctrl('a')}) {
    SCOPED_TRACE(testing::PrintToString(key));
    PtySession session(ProgramOptions());
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("12");
    // Without this wait the empty prompt awaited below could already match before the program had
    // handled the 12.
    ASSERT_TRUE(session.WaitUntil("the echo", PromptWaitsOn(3, "12")));
    session.Type(key);
    ASSERT_TRUE(session.WaitUntil("the answer removed", PromptWaitsOn(3)));
    ExpectAnswerTakenAsZero(session);  // an empty answer ends the program as 0 does
  }
}

// Terminals send these keys as several bytes that begin with the byte of Esc, so a reader that
// took the first byte alone would clear the answer.
TEST(CountPromptEditingEndToEnd, ArrowsAndF1ShowNothingAndAreNotTakenAsEsc) {
  for (const std::string_view key : {keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kF1}) {
    SCOPED_TRACE(testing::PrintToString(std::string(key)));
    PtySession session(ProgramOptions());
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("0");
    ASSERT_TRUE(session.WaitUntil("the echo", PromptWaitsOn(3, "0")));
    // The key should change nothing on the screen, so there is no new state to wait for, and the
    // row is checked after the exit instead.
    session.Type(key);
    ExpectAnswerTakenAsZero(session);  // taken as characters, they would make the answer refused
    // The exit alone cannot tell the two cases apart, as an emptied answer also ends the program
    // with code 0.
    EXPECT_EQ(session.Screen().Row(3), std::string(kPrompt) + "0") << "Esc would have removed the 0";
  }
}

// The refused abc is the previous answer that the second prompt, on row 6, can bring back.
// Refusing it once more shows that the recalled text is the real answer and not only an echo.
TEST(CountPromptEditingEndToEnd, CtrlFBringsBackThePreviousAnswer) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("abc\r");
  ASSERT_TRUE(session.WaitUntil("the warning", RefusedOn(3)));
  session.Type(keys::Ctrl('f'));
  ASSERT_TRUE(session.WaitUntil("abc back after the second prompt", PromptWaitsOn(6, "abc")));
  session.Type(keys::kEnter);
  ASSERT_TRUE(session.WaitUntil("abc refused again", RefusedOn(6)));
  // One bell for each of the two refusals.
  EXPECT_EQ(session.Screen().Bells(), 2);
}

// The answer 0x is refused for its x but becomes a valid 0 once the x is removed, so one session
// can show both the recall by single characters and that recalled text can be edited.
TEST(CountPromptEditingEndToEnd, CtrlDBringsBackThePreviousAnswerOneCharacterAtATime) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("0x\r");
  ASSERT_TRUE(session.WaitUntil("the warning", RefusedOn(3)));
  session.Type(keys::Ctrl('d'));
  ASSERT_TRUE(session.WaitUntil("its first character back", PromptWaitsOn(6, "0")));
  session.Type(keys::Ctrl('d'));
  ASSERT_TRUE(session.WaitUntil("its second character back", PromptWaitsOn(6, "0x")));
  session.Type(keys::kBackspace);
  ASSERT_TRUE(session.WaitUntil("the x removed", PromptWaitsOn(6, "0")));
  // One bell has already rung for the refused 0x; the helper compares with the count at this
  // point, not with zero.
  ExpectAnswerTakenAsZero(session);
}

TEST(CountPromptEditingEndToEnd, AnAnswerHoldsAtMost126CharactersAndWrapsAtTheRightEdge) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  // This is 74 characters more than an answer holds; the exact row contents below show that none
  // of the surplus was echoed.
  session.Type(std::string(200, 'x'));
  session.Type(keys::kEnter);
  // 64 characters fill row 3 from column 17; the other 62 go on row 4; the warning stands below them.
  ASSERT_TRUE(session.WaitUntil("the long answer refused", RefusedOn(4)));
  EXPECT_EQ(session.Screen().Row(3), std::string(kPrompt) + std::string(64, 'x'));
  EXPECT_EQ(session.Screen().Row(4), std::string(62, 'x'));
}

// Row 3 has room for 64 characters after the prompt, so the 65th is the first to wrap onto row 4
// and leaves the cursor in column 2 there.
TEST(CountPromptEditingEndToEnd, BackspaceGoesBackOverTheWrap) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type(std::string(65, 'x'));
  ASSERT_TRUE(session.WaitUntil("one character on row 4", [](const VtermScreen& screen) {
    return screen.Row(4) == "x" && screen.CursorRow() == 4 && screen.CursorColumn() == 2;
  }));
  // The first backspace removes the x on row 4 and the second the one in the last column of row 3.
  // That leaves 63, and the y takes the freed 64th place.
  session.Type(std::string(2, keys::kBackspace[0]));
  session.Type("y");
  ASSERT_TRUE(session.WaitUntil("y in the last column of row 3", [](const VtermScreen& screen) {
    return screen.Row(3) == std::string(kPrompt) + std::string(63, 'x') + "y" && screen.Row(4).empty();
  }));
}

}  // namespace
}  // namespace e2e
