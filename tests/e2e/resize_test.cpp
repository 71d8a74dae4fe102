// A window resized while the program waits: at the pause between pages, at the count prompt and at the
// menu. Each size shows the part of the screen around the cursor, and once the window is back at its
// first size it shows the screen as it was, the pause, the line editor and the menu where they were.
// A window that shrank at the pause gets pages that fit it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "known_seed.h"
#include "output_menu.h"
#include "program_under_test.h"
#include "support/keys.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

struct Cell {
  int column;
  int row;
};

// What the program's screen holds, row by row from row 1, trailing blanks left out.
using ScreenText = std::vector<std::string>;

// Tests `first` to `last` (from 1) of the known seed, test k of the page on rows 3k-2 and 3k-1, and the
// pause below them when `paused`.
ScreenText Page(int first, int last, bool paused) {
  const std::vector<NumbersTest> tests = KnownSeedTests(last);
  ScreenText rows;
  for (int test = first; test <= last; ++test) {
    rows.insert(rows.end(), {tests[test - 1].firstLine, tests[test - 1].secondLine, ""});
  }
  if (paused) rows.push_back(std::string(kPagePause));
  return rows;
}

// The window shows `text` from its cell `origin` on (nothing where the text has no row or column), and
// the cursor on the text's cell `cursor`.
PtySession::ScreenCheck WindowShows(const ScreenText& text, Cell origin, Cell cursor) {
  return [text, origin, cursor](const VtermScreen& screen) {
    for (int row = 1; row <= screen.Rows(); ++row) {
      const std::size_t at = static_cast<std::size_t>(origin.row + row - 2);
      std::string line = at < text.size() ? text[at] : "";
      line = line.size() >= static_cast<std::size_t>(origin.column) ? line.substr(origin.column - 1) : "";
      line.resize(static_cast<std::size_t>(screen.Columns()), ' ');
      if (screen.Text(1, row, screen.Columns()) != line) return false;
    }
    return screen.CursorColumn() == cursor.column - origin.column + 1 &&
           screen.CursorRow() == cursor.row - origin.row + 1;
  };
}

// The window takes a new size; the program draws it afresh (a clear, then the part it shows), and the
// check holds on what the terminal then shows.
testing::AssertionResult ResizeShows(PtySession& session, int columns, int rows, const ScreenText& text, Cell origin,
                                     Cell cursor) {
  const std::size_t before = session.Output().size();
  session.Resize(columns, rows);
  const PtySession::ScreenCheck shows = WindowShows(text, origin, cursor);
  return session.WaitUntil(std::to_string(columns) + " x " + std::to_string(rows) + " drawn afresh",
                           [&](const VtermScreen& screen) {
                             return session.Output().find("\x1b[2J", before) != std::string::npos && shows(screen);
                           });
}

constexpr Cell kAtThePause{static_cast<int>(kPagePause.size()) + 1, 22};

struct Step {
  int columns;
  int rows;
  Cell origin;  // the screen's cell the window shows at its top left
};

TEST(ResizeEndToEnd, AnySizesAtThePauseThatEndAtTheFirstShowThePageAsItWas) {
  // A window smaller than the page shows the rows above the cursor, and the columns that bring it in.
  const std::vector<std::vector<Step>> trips = {
      {{100, 30, {1, 1}}, {70, 20, {1, 3}}, {80, 25, {1, 1}}},
      {{40, 10, {9, 13}}, {120, 40, {1, 1}}, {79, 24, {1, 1}}, {80, 25, {1, 1}}},
  };
  const ScreenText firstPage = Page(1, 7, true);
  for (const std::vector<Step>& trip : trips) {
    PtySession session(FrozenClockOptions());
    ASSERT_TRUE(StartAtMenu(session, 20));
    session.Type("s");
    ASSERT_TRUE(session.WaitUntil("the first pause", WindowShows(firstPage, {1, 1}, kAtThePause)));
    for (const Step& step : trip) {
      ASSERT_TRUE(ResizeShows(session, step.columns, step.rows, firstPage, step.origin, kAtThePause));
    }
    session.Type(" ");
    ASSERT_TRUE(session.WaitUntil("the next page of seven", WindowShows(Page(8, 14, true), {1, 1}, kAtThePause)));
    session.Type(keys::kEscape);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
}

TEST(ResizeEndToEnd, AWindowThatShrinksAtThePauseGetsPagesThatFitItUntilItGrowsAgain) {
  PtySession session(FrozenClockOptions());
  ASSERT_TRUE(StartAtMenu(session, 20));
  session.Type("s");
  ASSERT_TRUE(session.WaitUntil("the first pause", WindowShows(Page(1, 7, true), {1, 1}, kAtThePause)));
  // Twelve rows show the page's last twelve; the next pages hold three tests and the pause below them.
  ASSERT_TRUE(ResizeShows(session, 80, 12, Page(1, 7, true), {1, 11}, kAtThePause));
  const Cell pauseOfThree{kAtThePause.column, 10};
  session.Type(" ");
  ASSERT_TRUE(session.WaitUntil("tests 8 to 10 and the pause", WindowShows(Page(8, 10, true), {1, 1}, pauseOfThree)));
  session.Type(" ");
  ASSERT_TRUE(session.WaitUntil("tests 11 to 13 and the pause", WindowShows(Page(11, 13, true), {1, 1}, pauseOfThree)));
  ASSERT_TRUE(ResizeShows(session, 80, 25, Page(11, 13, true), {1, 1}, pauseOfThree));
  session.Type(" ");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  EXPECT_TRUE(WindowShows(Page(14, 20, false), {1, 1}, {1, 22})(session.Screen())) << session.Screen().Dump();
}

TEST(ResizeEndToEnd, AWrappedAnswerAndTheMenuKeepTheirPlacesAndBackspaceErasesAcrossTheWrap) {
  std::string answer;
  while (answer.size() < 70) answer += "1234567890";  // 64 digits to the end of row 3, 6 on row 4
  const std::string prompt(kPrompt);
  const ScreenText typed = {std::string(kTitle), "", prompt + answer.substr(0, 64), answer.substr(64)};
  const Cell afterAnswer{7, 4};

  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type(answer);
  ASSERT_TRUE(session.WaitUntil("the answer on two rows", WindowShows(typed, {1, 1}, afterAnswer)));
  ASSERT_TRUE(ResizeShows(session, 50, 12, typed, {1, 1}, afterAnswer));
  ASSERT_TRUE(ResizeShows(session, 120, 40, typed, {1, 1}, afterAnswer));
  ASSERT_TRUE(ResizeShows(session, 80, 25, typed, {1, 1}, afterAnswer));

  // In a wider window the row still ends where the answer wrapped: seven Backspaces take the six
  // digits of row 4 and the last of row 3.
  ASSERT_TRUE(ResizeShows(session, 100, 25, typed, {1, 1}, afterAnswer));
  for (int i = 0; i < 7; ++i) session.Type(keys::kBackspace);
  const ScreenText erased = {std::string(kTitle), "", prompt + answer.substr(0, 63)};
  ASSERT_TRUE(session.WaitUntil("the answer back on one row", WindowShows(erased, {1, 1}, {80, 3})));
  ASSERT_TRUE(ResizeShows(session, 80, 25, erased, {1, 1}, {80, 3}));

  session.Type(keys::Ctrl('a'));
  ASSERT_TRUE(session.WaitUntil("the answer erased", PromptWaitsOn(3)));
  session.Type("5" + std::string(keys::kEnter));
  ASSERT_TRUE(session.WaitUntil("the menu", MenuWaitsOn(5)));

  // The menu too: 40 columns show the 40 that end at its cursor.
  ScreenText menu;
  for (int row = 1; row <= 5; ++row) menu.push_back(session.Screen().Row(row));
  const Cell onTheDefault{kMenuDefaultColumn, 5};
  ASSERT_TRUE(ResizeShows(session, 40, 10, menu, {kMenuDefaultColumn - 39, 1}, onTheDefault));
  ASSERT_TRUE(ResizeShows(session, 80, 25, menu, {1, 1}, onTheDefault));
  ASSERT_TRUE(MenuWaitsOn(5)(session.Screen()));
  session.Type(keys::Ctrl('c'));
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
}

}  // namespace
}  // namespace e2e
