// Hot-key labels and the single-key choice against the in-memory terminal.

#include "util/key_choice.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"
#include "util/hot_key_label.h"

namespace {

using test_support::AnsiIndexOf;

// Starts each test on a cleared screen and reads back the colours of a row as a string of letters,
// so that a label's highlight can be compared at a glance.
class HotKeys : public test_support::ConsoleFixture {
 protected:
  HotKeys() {
    console().ClearScreen();
    console().BringUpToDate();
  }
  // The colours of the row's first `length` cells, as PC colours 11 (normal) and 14 (highlight).
  std::string Colours(int row, int length) {
    std::string colours;
    for (int column = 1; column <= length; ++column) {
      // Any colour but 14 counts as 'n', so the string shows where the highlight is and not which
      // other colour a cell has.
      colours += screen().Foreground(column, row) == AnsiIndexOf(14) ? 'H' : 'n';
    }
    return colours;
  }
};

// The three labels join without a gap: the first has 21 characters, so the second starts at column
// 22, and its hot letter, character 2, is at column 23. The third ends at 42, which leaves the
// cursor on 43.
TEST_F(HotKeys, TheMenuLineHasOnlyItsHotLettersHighlighted) {
  util::WriteHotKeyLabel(1, 5, "Output to: [S]creen, ", 13, 1, 11, 14);
  util::WriteHotKeyLabel(22, 5, "[P]rinter or ", 2, 1, 11, 14);
  util::WriteHotKeyLabel(35, 5, "[F]ile ?", 2, 1, 11, 14);
  EXPECT_EQ(screen().Row(5), "Output to: [S]creen, [P]rinter or [F]ile ?");
  EXPECT_EQ(Colours(5, 42), "nnnnnnnnnnnnHnnnnnnnnnHnnnnnnnnnnnnHnnnnnn");
  EXPECT_EQ(console().WhereColumn(), 43);
  EXPECT_EQ(console().Screen().Colour(), 11);
  ExpectTerminalShowsModel();
}

// `position` counts from 1 within the text, and `colours` has one letter per character as Colours
// gives them.
struct LabelCase {
  const char* what;
  std::uint8_t position;
  std::uint8_t length;
  const char* colours;
};
// Test names show the case itself rather than its bytes.
void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.what; }

class HotKeyLabelSpans : public HotKeys, public testing::WithParamInterface<LabelCase> {};

TEST_P(HotKeyLabelSpans, SplitTheTextIntoThreePieces) {
  util::WriteHotKeyLabel(1, 1, "abcd", GetParam().position, GetParam().length, 11, 14);
  EXPECT_EQ(screen().Row(1), "abcd");
  EXPECT_EQ(Colours(1, 4), GetParam().colours) << GetParam().what;
  EXPECT_EQ(console().Screen().Colour(), 11);
}

// A span is cut to the text: from 3 for 9 characters colours only 3 and 4 of "abcd", and one that
// starts at 9 colours nothing. The text is written whole in each case.
INSTANTIATE_TEST_SUITE_P(Spans, HotKeyLabelSpans,
                         testing::Values(LabelCase{"the first character", 1, 1, "Hnnn"},
                                         LabelCase{"a span in the middle", 2, 2, "nHHn"},
                                         LabelCase{"no span", 2, 0, "nnnn"}, LabelCase{"past the end", 9, 1, "nnnn"},
                                         LabelCase{"running past the end", 3, 9, "nnHH"},
                                         LabelCase{"position 0 taken as 1", 0, 1, "Hnnn"}));

// Column 81 is outside the 80-column screen, so the cursor stays at 5, 3 and the label appears
// there.
TEST_F(HotKeys, ALabelOffTheScreenIsWrittenWhereTheCursorIs) {
  console().GoTo(5, 3);
  util::WriteHotKeyLabel(81, 3, "xy", 1, 1, 11, 14);
  EXPECT_EQ(screen().Text(5, 3, 2), "xy");
}

TEST_F(HotKeys, TheMenuChoiceShowsTheDefaultAndEchoesTheKeyAsTyped) {
  struct Case {
    const char* keys;
    char result;
    const char* shown;
  };
  // The result is in upper case while the screen keeps the letter as typed. The last case sends
  // Up, F2, "1", a blank, "x" and a lone Escape, none of them in the set, before the "s" that is
  // taken.
  for (const Case& c :
       {Case{"p", 'P', "p"}, Case{"\r", 'S', "S"}, Case{"F", 'F', "F"}, Case{"\x1b[A\x1bOQ1 x\x1b", 'S', "s"}}) {
    console().ClearScreen();
    console().Write("menu ?");
    terminal().Type(c.keys);
    // Escape also begins the sequences of the extended keys, so it counts as a key of its own only
    // once nothing has followed it for a while. Without the pause the "s" could be read as part of
    // a sequence.
    if (std::string(c.keys).back() == '\x1b') terminal().Quiet(std::chrono::milliseconds(100)).Type("s");
    EXPECT_EQ(util::ChooseKey(util::CharSetOf({'S', 'P', 'F'}), "S", true), c.result) << c.keys;
    EXPECT_EQ(screen().Row(1), std::string("menu ?") + c.shown);
    EXPECT_EQ(console().WhereColumn(), 1);
    EXPECT_EQ(console().WhereRow(), 2);
  }
}

// Only the first character of the default "Sxyz" is shown, and the cursor goes back onto it, at
// column 7 after the six of "menu ?".
TEST_F(HotKeys, WhileWaitingTheDefaultStandsUnderTheCursor) {
  console().Write("menu ?");
  EXPECT_THROW(util::ChooseKey(util::CharSetOf({'S'}), "Sxyz", true), test_support::OutOfInput);
  EXPECT_EQ(screen().Row(1), "menu ?S");
  EXPECT_EQ(screen().CursorColumn(), 7);
}

TEST_F(HotKeys, ADefaultInTheLastColumnLeavesTheCursorAtTheStartOfTheNextRow) {
  console().GoTo(80, 1);
  terminal().Type("\r");
  EXPECT_EQ(util::ChooseKey(util::CharSetOf({'S'}), "S", false), 'S');
  EXPECT_EQ(screen().Text(80, 1, 1), "S");
  EXPECT_EQ(console().WhereColumn(), 1);
  EXPECT_EQ(console().WhereRow(), 2);
}

// With an empty default, Enter has nothing to choose and is passed over like Down and "a". The
// output is compared as a whole, so even a cursor movement would fail the test.
TEST_F(HotKeys, ThePagePauseWritesNothingAndIgnoresEnter) {
  terminal().Type(
      "\r\x1b[B"
      "a ");
  const std::string before = terminal().Output();
  EXPECT_EQ(util::ChooseKey(util::CharSetOf({' ', 27}), "", false), ' ');
  terminal().Type("\x1b").Quiet(std::chrono::milliseconds(100));
  EXPECT_EQ(util::ChooseKey(util::CharSetOf({' ', 27}), "", false), 27);
  EXPECT_EQ(terminal().Output(), before);
}

// The key's sequence is read to its end and gives 0. If part of it were left over, the second read
// would return that and not "x".
TEST_F(HotKeys, AnExtendedKeyLeavesNothingWaiting) {
  terminal().Type("\x1b[15~x");
  EXPECT_EQ(util::ReadPlainKey(), 0);
  EXPECT_EQ(util::ReadPlainKey(), 'x');
  // Character 0 in the allowed set takes an extended key.
  terminal().Type("\x1b[24~");
  EXPECT_EQ(util::ChooseKey(util::CharSetOf({0}), "", false), 0);
}

// A typed letter is compared in upper case, so "a" and "A" both look for 'A', which this set
// lacks. Both are used up and the input runs out; sets must hold capitals.
TEST_F(HotKeys, ALowerCaseLetterInTheSetIsNeverAccepted) {
  terminal().Type("aA");
  EXPECT_THROW(util::ChooseKey(util::CharSetOf({'a'}), "", false), test_support::OutOfInput);
}

}  // namespace
