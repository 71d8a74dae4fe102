// Start-up and the count prompt against the in-memory terminal.

#include "run/count_prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/random_source.h"
#include "run/start_up.h"
#include "state/run_state.h"
#include "support/console_fixture.h"

namespace {

using test_support::AnsiIndexOf;

// Fixture for the tests of start-up and the prompt. The tests call run::StartUp themselves, since
// some of them look at what it leaves behind before any question is asked.
class CountPrompt : public test_support::ConsoleFixture {
 protected:
  explicit CountPrompt(std::uint8_t videoMode = 3) : ConsoleFixture(videoMode) {}
  // The keys are queued before the prompt runs, so they must include the Enter that ends it, and
  // after a refused answer a further accepted or empty one. If they run out, the read throws
  // OutOfInput.
  void Answer(const std::string& keys) {
    terminal().Type(keys);
    run::AskForCount();
  }
  // The screen reports ANSI colour numbers while the program uses PC ones, so expected values go
  // through AnsiIndexOf before they are compared.
  int ColourAt(int column, int row) { return screen().Foreground(column, row); }
};

TEST_F(CountPrompt, StartUpClearsTheScreenAndWritesTheTitleInTheHighlightColour) {
  // Text is put on the screen first, as rows that were blank from the start would not show that
  // start-up clears them.
  terminal().ScribbleOnScreen("old text from the shell");
  run::StartUp();
  EXPECT_EQ(run::NormalColor, 11);
  EXPECT_EQ(run::HighlightColor, 14);
  EXPECT_FALSE(run::JobDone);
  EXPECT_EQ(run::PageKey, 0);
  EXPECT_EQ(screen().Row(1), run::kTitle);
  EXPECT_EQ(ColourAt(1, 1), AnsiIndexOf(14));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(screen().Row(row), "") << row;
  EXPECT_EQ(console().WhereColumn(), 1);
  EXPECT_EQ(console().WhereRow(), 2);
}

// Puts a time on one scale so that two can be compared: 13:45:30.99 gives 825 minutes, 49530
// seconds and then 4953099. The largest value, 8639999, fits an int.
int HundredthsOfDay(platform::TimeOfDay t) { return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths; }

TEST(Seed, TakesHourAndMinuteLowAndSecondAndHundredthsHigh) {
  // The high half is 30 * 256 + 99 = 0x1E63 and the low half 13 * 256 + 45 = 0x0D2D, so the seed
  // is 0x1E630D2D. The unsigned 30u keeps the shift out of signed arithmetic.
  EXPECT_EQ(platform::SeedFor({13, 45, 30, 99}), (30u * 256 + 99) << 16 | (13u * 256 + 45));
  // Read from the top byte: 0x3B is second 59, 0x63 is hundredth 99, 0x17 is hour 23 and 0x3B is
  // minute 59.
  EXPECT_EQ(platform::SeedFor({23, 59, 59, 99}), 0x3B63173Bu);
}

TEST_F(CountPrompt, StartUpSeedsTheRandomSourceFromTheTimeOfDay) {
  // A known state first: 0 decodes as 00:00:00.00, which lies below `before` at almost any time of
  // day, so a start-up that did not seed would be noticed.
  platform::SeedRandom(0);
  const platform::TimeOfDay before = platform::LocalTimeOfDay();
  run::StartUp();
  const platform::TimeOfDay after = platform::LocalTimeOfDay();
  const std::uint32_t seed = platform::RandomState();
  // Undoes the packing of SeedFor byte by byte, in the field order hour, minute, second,
  // hundredths. This works only while no random number has been drawn since the seeding.
  const platform::TimeOfDay seeded{static_cast<std::uint8_t>((seed >> 8) & 0xFF),
                                   static_cast<std::uint8_t>(seed & 0xFF), static_cast<std::uint8_t>(seed >> 24),
                                   static_cast<std::uint8_t>((seed >> 16) & 0xFF)};
  // The scale starts again at 0 at midnight, so the two bounds below would not enclose the seed
  // then.
  if (HundredthsOfDay(after) < HundredthsOfDay(before)) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_GE(HundredthsOfDay(seeded), HundredthsOfDay(before));
  EXPECT_LE(HundredthsOfDay(seeded), HundredthsOfDay(after));
}

TEST_F(CountPrompt, AsksOnRowThreeAndEndsOnAnEmptyAnswer) {
  run::StartUp();
  terminal().Type("\r");
  run::AskForCount();
  EXPECT_EQ(screen().Row(2), "");
  // Row leaves out trailing blanks; the prompt itself ends with a space, which the next test reads
  // with Text.
  EXPECT_EQ(screen().Row(3), "How many tests?");
  EXPECT_EQ(ColourAt(1, 3), AnsiIndexOf(11));
  EXPECT_EQ(run::TestCount, 0);
  EXPECT_EQ(screen().Bells(), 0);
  EXPECT_EQ(console().WhereColumn(), 1);
  EXPECT_EQ(console().WhereRow(), 4);
}

TEST_F(CountPrompt, WaitsWithTheCursorAfterThePrompt) {
  run::StartUp();
  // With no key queued the read throws, which leaves the screen just as it is while the prompt
  // waits. The prompt fills columns 1 to 16, so the cursor is on 17.
  EXPECT_THROW(run::AskForCount(), test_support::OutOfInput);
  EXPECT_EQ(screen().Text(1, 3, 16), "How many tests? ");
  EXPECT_EQ(screen().CursorColumn(), 17);
  EXPECT_EQ(screen().CursorRow(), 3);
}

// An answer without its Enter, and the count it must leave in run::TestCount.
struct AcceptedCase {
  std::string answer;
  std::int32_t count;
};
// Test names show the case itself rather than its bytes.
void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << '"' << c.answer << '"'; }

class AcceptedCount : public CountPrompt, public testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedCount, LeavesThePromptWithTheCount) {
  run::StartUp();
  Answer(GetParam().answer + "\r");
  EXPECT_EQ(run::TestCount, GetParam().count);
  EXPECT_EQ(run::ParseErrorPos, 0);
  EXPECT_EQ(screen().Bells(), 0);
  EXPECT_EQ(screen().Row(3), "How many tests? " + GetParam().answer);
  EXPECT_EQ(console().WhereRow(), 4);
}

// Signs, leading blanks, leading zeros and hexadecimal are all taken if the value ends within 0 to
// 255. In "-$FFFFFFFF" the digits are the 32-bit pattern of -1, and the minus turns that into 1.
INSTANTIATE_TEST_SUITE_P(Answers, AcceptedCount,
                         testing::Values(AcceptedCase{"0", 0}, AcceptedCase{"00", 0}, AcceptedCase{"+0", 0},
                                         AcceptedCase{"-0", 0}, AcceptedCase{"$0", 0}, AcceptedCase{"  0", 0},
                                         AcceptedCase{"1", 1}, AcceptedCase{"255", 255}, AcceptedCase{"007", 7},
                                         AcceptedCase{"+7", 7}, AcceptedCase{"$FF", 255}, AcceptedCase{"$ff", 255},
                                         AcceptedCase{" 7", 7}, AcceptedCase{"-$FFFFFFFF", 1}));

class RefusedCount : public CountPrompt, public testing::WithParamInterface<std::string> {};

// The "5" after the refused answer is there to end the prompt, and shows that a refusal leaves
// nothing behind that spoils the next answer.
TEST_P(RefusedCount, GetsTheBellAndTheWarningThenThePromptAgain) {
  run::StartUp();
  Answer(GetParam() +
         "\r"
         "5\r");
  // The warning starts on the row below the answer, which a long answer carries onto a second row.
  const int warningRow = 4 + static_cast<int>(16 + GetParam().size()) / 80;
  // For "256" the prompt and answer take 19 cells, 19 / 80 is 0 and the warning is on row 4. For
  // 126 nines they take 142 cells, 142 / 80 is 1 and it is on row 5.
  EXPECT_EQ(screen().Bells(), 1);
  EXPECT_EQ(screen().Row(warningRow), "Invalid input! - Enter 0 - 255 please!");
  EXPECT_EQ(ColourAt(1, warningRow), AnsiIndexOf(14));
  EXPECT_EQ(screen().Row(warningRow + 1), "");
  EXPECT_EQ(screen().Row(warningRow + 2), "How many tests? 5");
  EXPECT_EQ(ColourAt(1, warningRow + 2), AnsiIndexOf(11));
  EXPECT_EQ(run::TestCount, 5);
}

// Two kinds of refusal: text that is no number, such as "7 " or "0x10", and numbers that parse but
// lie outside 0 to 255, such as "$100", which is 256, and "$FFFFFFFF", which is -1.
INSTANTIATE_TEST_SUITE_P(Answers, RefusedCount,
                         testing::Values("256", "-1", "$100", "7 ", "   ", "abc", "1e2", "0x10", "5.0", "+", "-", "$",
                                         "--5", "99999999999", "$FFFFFFFF", std::string(126, '9')));

TEST_F(CountPrompt, TheWarningNeverFollowsAnEmptyAnswerAndThePreviousAnswerComesBack) {
  run::StartUp();
  Answer(
      "2x\r"
      "\x06\x7f\r");  // Ctrl-F brings back "2x"; Backspace leaves "2"
  EXPECT_EQ(screen().Bells(), 1);
  // The first question is on row 3, its warning on row 4 and a blank row on 5, so the second
  // question is on row 6.
  EXPECT_EQ(screen().Row(6), "How many tests? 2");
  EXPECT_EQ(run::TestCount, 2);
}

class MonochromeCountPrompt : public CountPrompt {
 protected:
  MonochromeCountPrompt() : CountPrompt(7) {}
};

// "x" is refused and the empty answer after it ends the prompt, so one run shows the title, both
// questions and the warning. Without colours, bold alone sets the title and the warning apart.
TEST_F(MonochromeCountPrompt, UsesLightGreyAndWhite) {
  run::StartUp();
  Answer("x\r\r");
  EXPECT_EQ(run::NormalColor, 7);
  EXPECT_EQ(run::HighlightColor, 15);
  EXPECT_TRUE(screen().Bold(1, 1));
  EXPECT_FALSE(screen().Bold(1, 3));
  EXPECT_TRUE(screen().Bold(1, 4));
  EXPECT_FALSE(screen().Bold(1, 6));
  EXPECT_EQ(ColourAt(1, 1), -1);
  ExpectTerminalShowsModel();
}

}  // namespace
