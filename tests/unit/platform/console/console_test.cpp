// The console against the in-memory terminal: the screen model follows the PC's writing rules, and
// the terminal, read back by a terminal emulator, shows exactly what the model holds once brought up
// to date.

#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard/key_decoder.h"
#include "support/console_fixture.h"

namespace {

using platform::Position;
using test_support::ConsoleFixture;

class ConsoleWriting : public ConsoleFixture {
 protected:
  // A statement that ends a frame after the last update, so that it brings the terminal up to date.
  void Statement(std::string_view text) {
    console().Write(text);
    terminal().Elapse(platform::kFrame);
    ASSERT_EQ(console().EndStatement(), 0);
  }
  Position Cursor() { return console().Screen().Cursor(); }
};

TEST_F(ConsoleWriting, FollowsThePcRulesAndTheTerminalAgrees) {
  struct Step {
    const char* what;
    std::function<void()> act;
    Position cursorAfter;
  };
  const std::vector<Step> steps = {
      {"clear",
       [&] {
         console().ClearScreen();
         Statement("");
       },
       {1, 1}},
      {"text",
       [&] {
         console().SetForeground(11);
         Statement("How many tests? ");
       },
       {17, 1}},
      {"CR", [&] { Statement("\r"); }, {1, 1}},
      {"LF keeps the column", [&] { Statement("abc\n"); }, {4, 2}},
      {"BS not past column 1", [&] { Statement("\r\b\b"); }, {1, 2}},
      {"BEL takes no column", [&] { Statement("x\a"); }, {2, 2}},
      {"go to off the screen is ignored",
       [&] {
         console().GoTo(81, 3);
         console().GoTo(5, 0);
         Statement("");
       },
       {2, 2}},
      {"the last column wraps at once",
       [&] {
         console().GoTo(79, 3);
         Statement("yz");
       },
       {1, 4}},
      {"a highlight",
       [&] {
         console().SetForeground(14);
         Statement("Warning");
       },
       {8, 4}},
      {"clear to end of line keeps the cursor",
       [&] {
         console().GoTo(3, 2);
         console().ClearToEndOfLine();
         Statement("");
       },
       {3, 2}},
      {"code page 437",
       [&] {
         console().SetForeground(2);
         Statement("\xB0\xB1\xDB\x82\x01\x7F");
       },
       {9, 2}},
      {"the bottom row scrolls on a line feed",
       [&] {
         console().GoTo(10, 25);
         Statement("end\n");
       },
       {13, 25}},
      {"and on a wrap",
       [&] {
         console().GoTo(80, 25);
         Statement("!");
       },
       {1, 25}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(Cursor(), step.cursorAfter);
    ExpectTerminalShowsModel();
  }
  EXPECT_EQ(screen().Bells(), 1);
  // "yz" stood at the end of row 3 before the two scrolls.
  EXPECT_EQ(console().Screen().At(79, 1).character, 'y');
  EXPECT_EQ(console().Screen().At(80, 1).character, 'z');
}

TEST_F(ConsoleWriting, SendsEachFrameInOneWriteWithFewBytes) {
  console().SetForeground(11);
  console().ClearScreen();
  Statement("");
  const std::string afterClear = terminal().Output();
  EXPECT_EQ(afterClear, "\x1b[H\x1b[2J");  // a cleared screen shows no colour until text comes

  const int writesBefore = terminal().WriteCalls();
  console().SetForeground(11);  // the same colour again sends nothing
  Statement("How many tests? ");
  Statement("12\r\n");
  EXPECT_EQ(terminal().WriteCalls(), writesBefore + 2);
  EXPECT_EQ(terminal().Output().substr(afterClear.size()), "\x1b[96mHow many tests? 12\r\n");
}

TEST_F(ConsoleWriting, MovesTheTerminalCursorOnlyWhenTheStatementEnds) {
  console().ClearScreen();
  console().GoTo(30, 10);
  console().GoTo(5, 3);
  Statement("");
  EXPECT_EQ(terminal().Output(), "\x1b[H\x1b[2J\x1b[3;5H");  // the default colour needs no change; one move
}

class MonochromeConsole : public ConsoleFixture {
 protected:
  MonochromeConsole() : ConsoleFixture(7) {}
};

TEST_F(MonochromeConsole, ShowsBrightColoursAsBoldAndSendsNoColour) {
  console().SetForeground(7);
  console().ClearScreen();
  console().SetForeground(15);
  console().Write("Title\r\n");
  console().SetForeground(7);
  console().Write("text");
  console().SetForeground(3);  // another dim colour: no change on a monochrome screen
  console().Write("more");
  console().BringUpToDate();
  ExpectTerminalShowsModel();
  EXPECT_EQ(terminal().Output(), "\x1b[H\x1b[2J\x1b[1mTitle\r\n\x1b[22;39mtextmore");
}

TEST_F(ConsoleWriting, AWindowThatShrinksShowsThePartAroundTheCursorAndLosesNothing) {
  console().ClearScreen();
  console().SetForeground(14);
  console().GoTo(1, 2);
  console().Write("left part of a long row .................................. right");
  console().GoTo(70, 20);
  ASSERT_EQ(console().EndStatement(), 0);
  const std::string row2 = screen().Row(2);

  terminal().ResizeWindow(40, 10);
  console().Write("");  // the next console operation takes the new size
  // The screen keeps the columns and rows the cursor has been in, and no more.
  EXPECT_EQ(console().Screen().Columns(), 70);
  EXPECT_EQ(console().Screen().Rows(), 20);
  EXPECT_EQ(Cursor(), (Position{70, 20}));
  EXPECT_EQ(console().WindowOrigin(), (Position{31, 11}));
  ExpectTerminalShowsModel();

  // Writing and moving in the small window: the part follows the cursor.
  console().GoTo(1, 2);
  Statement("L");
  EXPECT_EQ(console().WindowOrigin(), (Position{1, 2}));  // the row above the cursor is out of sight now
  ExpectTerminalShowsModel();

  terminal().ResizeWindow(80, 25);
  console().Write("");
  EXPECT_EQ(console().WindowOrigin(), (Position{1, 1}));
  ExpectTerminalShowsModel();
  EXPECT_EQ(screen().Row(2), "L" + row2.substr(1));
}

// A copy of every cell of the screen, row by row.
std::vector<platform::Cell> CellsOf(const platform::ScreenModel& model) {
  std::vector<platform::Cell> cells;
  for (int row = 1; row <= model.Rows(); ++row) {
    for (int column = 1; column <= model.Columns(); ++column) cells.push_back(model.At(column, row));
  }
  return cells;
}

TEST_F(ConsoleWriting, AnySizesThatEndAtTheFirstGiveBackTheScreenAsItWas) {
  const std::vector<std::vector<platform::WindowSize>> trips = {{{100, 30}, {70, 20}, {80, 25}},
                                                                {{40, 10}, {120, 40}, {79, 24}, {80, 25}},
                                                                {{80, 1}, {1, 25}, {1, 1}, {80, 25}},
                                                                {{255, 255}, {80, 25}}};
  for (const auto& trip : trips) {
    console().SetForeground(11);
    console().ClearScreen();
    // A page of text with the cursor after its last row, a highlight at the right edge, a wrapped row.
    for (int row = 1; row <= 21; ++row) Statement("12345 67890 12345 67890 12345\r\n");
    console().GoTo(75, 10);
    console().SetForeground(14);
    Statement("Edge!");
    console().SetForeground(11);
    console().GoTo(1, 22);
    Statement("Press SPACE for more tests, ESC to cancel. . . ");
    const std::vector<platform::Cell> before = CellsOf(console().Screen());
    for (const platform::WindowSize size : trip) {
      SCOPED_TRACE(testing::Message() << "window " << size.columns << " x " << size.rows);
      terminal().ResizeWindow(size.columns, size.rows);
      console().Write("");
      EXPECT_EQ(console().Screen().Columns(), std::max(size.columns, 80));
      EXPECT_EQ(console().Screen().Rows(), std::max(size.rows, 22));
      EXPECT_EQ(Cursor(), (Position{48, 22}));
      ExpectTerminalShowsModel();
    }
    EXPECT_EQ(console().WindowOrigin(), (Position{1, 1}));
    EXPECT_EQ(console().Screen().Rows(), 25);
    EXPECT_TRUE(CellsOf(console().Screen()) == before);
  }
}

TEST_F(ConsoleWriting, AWindowThatGrowsGivesTheScreenItsSizeAndAClearTakesTheWindowsSize) {
  console().ClearScreen();
  console().Write("text");
  terminal().ResizeWindow(100, 30);
  console().Write("");
  EXPECT_EQ(console().Screen().Columns(), 100);
  EXPECT_EQ(console().Screen().Rows(), 30);
  ExpectTerminalShowsModel();
  terminal().ResizeWindow(60, 20);
  console().ClearScreen();
  ASSERT_EQ(console().EndStatement(), 0);
  EXPECT_EQ(console().Screen().Columns(), 60);
  EXPECT_EQ(console().Screen().Rows(), 20);
  console().GoTo(60, 20);
  console().Write("!");  // the last cell of the window scrolls it, as the last cell of a screen does
  ASSERT_EQ(console().EndStatement(), 0);
  EXPECT_EQ(Cursor(), (Position{1, 20}));
  ExpectTerminalShowsModel();
}

TEST_F(ConsoleWriting, RepaintsAfterASuspend) {
  console().ClearScreen();
  console().Write("How many tests? 3");
  console().BringUpToDate();
  terminal().Signal(platform::TerminalSignal::kSuspend).Type("\r");
  terminal().ScribbleOnScreen("\x1b[2J\x1b[H[1]+  Stopped   morse-numbers\r\n$ fg\r\n");
  EXPECT_EQ(console().ReadKey(), 13);
  EXPECT_EQ(terminal().Suspensions(), 1);
  ExpectTerminalShowsModel();
}

class ConsoleKeys : public ConsoleFixture {};

TEST_F(ConsoleKeys, ExtendedKeysComeAsZeroThenTheScanCode) {
  terminal().Type("\x1b[A").Type("\x1bOP").Type("x");
  EXPECT_EQ(console().ReadKey(), 0);
  EXPECT_EQ(console().ReadKey(), 72);
  EXPECT_EQ(console().ReadKey(), 0);
  EXPECT_EQ(console().ReadKey(), 59);
  EXPECT_EQ(console().ReadKey(), 'x');
}

TEST_F(ConsoleKeys, EscAloneNeedsTheQuietTimeAndASplitSequenceStaysWhole) {
  terminal().Type("\x1b").Type("[B");  // two reads with no pause between: still one arrow key
  EXPECT_EQ(console().ReadKey(), 0);
  EXPECT_EQ(console().ReadKey(), 80);
  terminal().Type("\x1b").Quiet(std::chrono::milliseconds(200)).Type("[B");
  EXPECT_EQ(console().ReadKey(), 27);
  EXPECT_EQ(console().ReadKey(), '[');
  EXPECT_EQ(console().ReadKey(), 'B');
}

TEST_F(ConsoleKeys, ALoneEscIsTheEscKeyJustWhenTheSequenceWaitExpires) {
  using std::chrono::milliseconds;
  const milliseconds wait = platform::KeyDecoder::kSequenceTimeout;
  // The rest of a sequence within the wait joins it, each byte starting the wait afresh.
  terminal().Type("\x1b").Quiet(wait - milliseconds(1)).Type("[").Quiet(wait - milliseconds(1)).Type("B");
  EXPECT_EQ(console().ReadKey(), 0);
  EXPECT_EQ(console().ReadKey(), 80);
  // Once the wait is over the Esc is decided, there and then, not when the next key comes.
  terminal().Type("\x1b").Quiet(milliseconds(200)).Type("[B");
  const auto typed = terminal().Now();
  EXPECT_EQ(console().ReadKey(), 27);
  EXPECT_EQ(terminal().Now() - typed, wait);
  EXPECT_EQ(console().ReadKey(), '[');
  EXPECT_EQ(console().ReadKey(), 'B');
  terminal().Type("\x1b").Quiet(wait).Type("[B");
  EXPECT_EQ(console().ReadKey(), 27);
  EXPECT_EQ(console().ReadKey(), '[');
}

TEST_F(ConsoleKeys, TheEscWaitIsBetween25And50Milliseconds) {
  // The rest of a sequence 24 ms late, as from a slow link: still the arrow.
  terminal().Type("\x1b").Quiet(std::chrono::milliseconds(24)).Type("[B");
  EXPECT_EQ(console().ReadKey(), 0);
  EXPECT_EQ(console().ReadKey(), 80);
  // A key typed 50 ms after Esc is a key of its own.
  terminal().Type("\x1b").Quiet(std::chrono::milliseconds(50)).Type("q");
  EXPECT_EQ(console().ReadKey(), 27);
  EXPECT_EQ(console().ReadKey(), 'q');
}

TEST_F(ConsoleKeys, ACharacterCutShortByTheWaitIsOneStandIn) {
  terminal()
      .Type("\xe2\x82")
      .Quiet(std::chrono::milliseconds(200))
      .Type(
          "\xac"
          "5");
  EXPECT_EQ(console().ReadKey(), '?');  // the first two bytes of a €
  EXPECT_EQ(console().ReadKey(), '?');  // its last byte, alone
  EXPECT_EQ(console().ReadKey(), '5');
}

TEST_F(ConsoleKeys, ATerminalThatHasGoneEndsTheRunAsTheStarterSays) {
  EXPECT_EXIT(
      {
        terminal().Type("1").Gone(0);
        console().ReadKey();
        console().ReadKey();
      },
      testing::ExitedWithCode(1), "terminal gone: 0");
  EXPECT_EXIT(
      {
        terminal().Gone(EIO);
        console().ReadKey();
      },
      testing::ExitedWithCode(1), "terminal gone: " + std::to_string(EIO));
}

TEST_F(ConsoleKeys, TypedAheadKeysAreAllTakenInOrder) {
  terminal().Type("3\rF");
  EXPECT_EQ(console().ReadKey(), '3');
  EXPECT_EQ(console().ReadKey(), 13);
  EXPECT_EQ(console().ReadKey(), 'F');
}

// The read a library's callback makes: each key whole, with the bytes typed for it in the terminal's set
// (UTF-8 here), also where code page 437 lacks the character.
TEST_F(ConsoleKeys, AKeyReadUnlessBreakGivesTheKeyWholeWithWhatWasTyped) {
  terminal().Type("a\xc3\xa4\xd0\xbf\x1b[A\r");
  const struct {
    platform::Key key;
    std::string typed;
  } expected[] = {{{'a', 0}, "a"},
                  {{0x84, 0}, "\xc3\xa4"},  // ä
                  {{'?', 0}, "\xd0\xbf"},   // п, which code page 437 lacks
                  {{0, platform::keys::kUp}, ""},
                  {{platform::keys::kEnter, 0}, "\r"}};
  for (const auto& want : expected) {
    const std::optional<platform::Console::TypedKey> got = console().ReadKeyUnlessBreak();
    ASSERT_TRUE(got.has_value()) << want.typed;
    EXPECT_EQ(got->key, want.key) << want.typed;
    EXPECT_EQ(std::string(got->typed), want.typed);
  }
}

// The break gives no key and ends nothing there, nor while it is held; the console's next operation
// ends the run with it, as any break: "^C" where the cursor stood, the keyboard emptied, exit code 255.
TEST_F(ConsoleKeys, TheBreakAtAKeyReadUnlessBreakEndsTheRunAtTheNextOperation) {
  EXPECT_EXIT(
      {
        console().ClearScreen();
        console().Write("Password? ");
        terminal().Type("a");
        const std::string typed(console().ReadKeyUnlessBreak()->typed);
        terminal().Signal(platform::TerminalSignal::kBreak).Type("typed ahead");
        const bool broken = !console().ReadKeyUnlessBreak().has_value();
        const bool stillPending = !console().ReadKeyUnlessBreak().has_value();
        console().HoldBreak(true);
        console().Write("held");
        console().HoldBreak(false);
        std::fprintf(stderr, "typed=%s broken=%d pending=%d restored=%d\n", typed.c_str(), broken, stillPending,
                     terminal().Restored());
        static test_support::FakeTerminal* seen = &terminal();
        std::atexit(
            [] { std::fprintf(stderr, "[%s] discarded=%d\n", seen->Screen().Row(1).c_str(), seen->InputDiscarded()); });
        console().Write("x");
        std::fprintf(stderr, "not ended\n");
      },
      testing::ExitedWithCode(255), R"(typed=a broken=1 pending=1 restored=0.*\[Password\? held\^C\] discarded=1)");
}

TEST_F(ConsoleKeys, BreakEmptiesTheKeyboardWritesCaretCAndEndsWith255) {
  EXPECT_EXIT(
      {
        console().ClearScreen();
        console().Write("How many tests? 12");
        terminal().Signal(platform::TerminalSignal::kBreak).Type("typed ahead");
        static test_support::FakeTerminal* seen = &terminal();
        std::atexit([] {
          std::fprintf(stderr, "[%s] restored=%d discarded=%d\n", seen->Screen().Row(1).c_str(), seen->Restored(),
                       seen->InputDiscarded());
        });
        console().ReadKey();
      },
      testing::ExitedWithCode(255), R"(\[How many tests\? 12\^C\] restored=1 discarded=1)");
}

}  // namespace
