// The screen destination against the in-memory terminal: pages of seven tests and the pause.

#include "output/screen_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/test_composer.h"
#include "output/output_state.h"
#include "platform/runtime/random_source.h"
#include "state/run_state.h"
#include "support/console_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kPause = "Press SPACE for more tests, ESC to cancel. . .";

class ScreenOutput : public test_support::ConsoleFixture {
 protected:
  static constexpr std::uint32_t kSeed = 0x2A1B0C0Du;

  ScreenOutput() {
    run::NormalColor = 11;
    run::HighlightColor = 14;
    run::PageKey = 0;
    run::JobDone = false;
    // The tests the source will give, made beforehand from the same seed.
    platform::SeedRandom(kSeed);
    for (int i = 0; i < 255; ++i) {
      compose::ComposeTest();
      const std::string block(compose::TestBlock.View());
      tests_.push_back({block.substr(0, 29), block.substr(31, 29)});
    }
    platform::SeedRandom(kSeed);
  }
  void Show(int count) {
    run::TestCount = count;
    output::ShowOnScreen();
  }
  // Test `number` (from 1) stands on `row` and the next row, and the row after it is empty.
  void ExpectTestAt(int number, int row) {
    EXPECT_EQ(screen().Row(row), tests_[number - 1][0]) << "test " << number << "\n" << screen().Dump();
    EXPECT_EQ(screen().Row(row + 1), tests_[number - 1][1]) << "test " << number;
    EXPECT_EQ(screen().Row(row + 2), "") << "after test " << number;
  }
  void ExpectCursorAt(int column, int row) {
    EXPECT_EQ(screen().CursorColumn(), column);
    EXPECT_EQ(screen().CursorRow(), row);
  }

  std::vector<std::vector<std::string>> tests_;
};

TEST_F(ScreenOutput, OneTestOnAClearedScreen) {
  terminal().ScribbleOnScreen("the menu was here");
  Show(1);
  ExpectTestAt(1, 1);
  ExpectCursorAt(1, 4);
  EXPECT_TRUE(run::JobDone);
  EXPECT_EQ(screen().Foreground(1, 1), test_support::AnsiIndexOf(11));
}

TEST_F(ScreenOutput, SevenTestsFillAPageWithoutAPause) {
  Show(7);
  for (int test = 1; test <= 7; ++test) ExpectTestAt(test, 3 * test - 2);
  EXPECT_EQ(screen().Row(22), "");
  ExpectCursorAt(1, 22);
}

TEST_F(ScreenOutput, SpaceAtThePauseShowsTheNextPage) {
  terminal().Type("x\r\x1b[A\x1bOP");  // ignored at the pause
  EXPECT_THROW(Show(8), test_support::OutOfInput);
  for (int test = 1; test <= 7; ++test) ExpectTestAt(test, 3 * test - 2);
  EXPECT_EQ(screen().Row(22), kPause);
  ExpectCursorAt(48, 22);

  platform::SeedRandom(kSeed);
  terminal().Type(" ");
  Show(8);
  ExpectTestAt(8, 1);
  EXPECT_EQ(screen().Row(4), "");
  ExpectCursorAt(1, 4);
  EXPECT_EQ(run::PageKey, ' ');
}

TEST_F(ScreenOutput, EscCancelsBeforeTheNextTestIsComposed) {
  terminal().Type("\x1b").Quiet(std::chrono::milliseconds(100));
  Show(200);
  for (int test = 1; test <= 7; ++test) ExpectTestAt(test, 3 * test - 2);
  EXPECT_EQ(screen().Row(22), "*** Cancelled! ***");
  ExpectCursorAt(1, 23);
  EXPECT_TRUE(run::JobDone);
  // Seven tests of fifty draws each, and not one draw more.
  std::uint32_t state = kSeed;
  for (int draw = 0; draw < 7 * 50; ++draw) state = state * 134775813u + 1u;
  EXPECT_EQ(platform::RandomState(), state);
}

TEST_F(ScreenOutput, FifteenTestsPauseTwiceAndTheLastPageHoldsOne) {
  terminal().Type("  ");
  Show(15);
  ExpectTestAt(15, 1);
  ExpectCursorAt(1, 4);
  EXPECT_EQ(screen().Row(22), "");
}

TEST_F(ScreenOutput, TwoHundredFiftyFiveTestsMakeThirtySevenPages) {
  terminal().Type(std::string(36, ' '));
  Show(255);
  ExpectTestAt(253, 1);
  ExpectTestAt(254, 4);
  ExpectTestAt(255, 7);
  ExpectCursorAt(1, 10);
  int clears = 0;
  for (std::size_t at = 0; (at = terminal().Output().find("\x1b[2J", at)) != std::string::npos; ++at) ++clears;
  EXPECT_EQ(clears, 37);  // one a page
}

TEST_F(ScreenOutput, AWindowThatChangesAtThePauseAndComesBackShowsThePageAsItWas) {
  terminal().Quiet(1ms).Resized(100, 30).Resized(70, 20).Resized(80, 25);  // at the pause
  EXPECT_THROW(Show(20), test_support::OutOfInput);
  for (int test = 1; test <= 7; ++test) ExpectTestAt(test, 3 * test - 2);
  EXPECT_EQ(screen().Row(22), kPause);
  ExpectCursorAt(48, 22);
  ExpectTerminalShowsModel();
}

TEST_F(ScreenOutput, AWindowThatShrinksAtThePauseGetsPagesThatFitIt) {
  // Twelve rows hold three tests and the pause; the page shown stays whole until Space.
  terminal().Quiet(1ms).Resized(80, 12).Type(" ");  // at the pause
  EXPECT_THROW(Show(20), test_support::OutOfInput);
  EXPECT_EQ(output::TestNumber, 10);
  for (int test = 8; test <= 10; ++test) ExpectTestAt(test, 3 * (test - 7) - 2);
  EXPECT_EQ(screen().Row(10), kPause);
  ExpectCursorAt(48, 10);
  EXPECT_EQ(console().Screen().Rows(), 12);
  ExpectTerminalShowsModel();
}

TEST(ScreenOutputInASmallWindow, APageHoldsTheTestsThatFitAboveThePauseAndAtLeastOne) {
  struct Window {
    int columns;
    int rows;
    int testsPerPage;
  };
  // A test takes three rows, or five where its 29 characters fill a row; the pause one row, or two.
  const Window windows[] = {{80, 25, 7}, {100, 40, 7}, {80, 22, 7}, {80, 21, 6}, {40, 10, 2}, {29, 12, 2}, {80, 3, 1}};
  platform::SeedRandom(7);
  compose::ComposeTest();
  const std::string firstLine(compose::TestBlock.View().substr(0, 29));
  for (const Window window : windows) {
    SCOPED_TRACE(testing::Message() << window.columns << " x " << window.rows);
    test_support::FakeTerminal terminal(window.columns, window.rows);
    platform::Console console(terminal, 3, platform::Ecma48Sequences(), "UTF-8", test_support::kProgramEnds);
    run::NormalColor = 11;
    run::PageKey = 0;
    run::TestCount = 20;
    platform::SeedRandom(7);
    EXPECT_THROW(output::ShowOnScreen(), test_support::OutOfInput);  // it waits at the first pause
    EXPECT_EQ(output::TestNumber, window.testsPerPage);
    // Nothing has scrolled: the page's first test is still at the top, the pause ends on the screen.
    if (window.rows >= 3 * window.testsPerPage + 2) {
      EXPECT_EQ(terminal.Screen().Row(1), firstLine) << terminal.Screen().Dump();
      EXPECT_TRUE(terminal.Screen().Row(terminal.Screen().CursorRow()).ends_with(". . .")) << terminal.Screen().Dump();
    }
  }
}

}  // namespace
