// The tests on the screen: seven to a page, the pause between pages and what it takes, and the end of
// the run, with the digits the known seed gives.

#include <gtest/gtest.h>

#include "known_seed.h"
#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

constexpr int kTestsPerPage = 7;
constexpr int kPauseRow = 22;

// Tests `first` to `last` (from 1) of `tests` fill the page, test k of the page on rows 3k-2 and 3k-1;
// `row22` on row 22 (the pause, the cancel notice or nothing); every other row empty.
PtySession::ScreenCheck PageShows(const std::vector<NumbersTest>& tests, int first, int last, std::string_view row22) {
  return [&tests, first, last, row22](const VtermScreen& screen) {
    for (int row = 1; row <= screen.Rows(); ++row) {
      const int test = first + (row - 1) / 3;
      std::string expected;
      if (row == kPauseRow) {
        expected = std::string(row22);
      } else if (test <= last && (row - 1) % 3 == 0) {
        expected = tests[test - 1].firstLine;
      } else if (test <= last && (row - 1) % 3 == 1) {
        expected = tests[test - 1].secondLine;
      }
      // Row() drops trailing blanks, and the pause ends with one.
      if (screen.Text(1, row, screen.Columns()) != expected + std::string(screen.Columns() - expected.size(), ' ')) {
        return false;
      }
    }
    return true;
  };
}

bool CursorAt(const VtermScreen& screen, int column, int row) {
  return screen.CursorColumn() == column && screen.CursorRow() == row;
}

// Answers the count prompt and chooses the screen at the menu.
testing::AssertionResult StartShowing(PtySession& session, int count) {
  if (auto menu = StartAtMenu(session, count); !menu) return menu;
  session.Type("S");
  return testing::AssertionSuccess();
}

TEST(ScreenEndToEnd, ShowsTheTestsSevenToAPageWithAPauseBetweenPages) {
  for (const int count : {1, 7, 8, 15, 255}) {
    SCOPED_TRACE("count " + std::to_string(count));
    const std::vector<NumbersTest> tests = KnownSeedTests(count);
    PtySession session(FrozenClockOptions());
    ASSERT_TRUE(StartShowing(session, count));
    const VtermScreen& screen = session.Screen();
    int first = 1;
    for (; first + kTestsPerPage <= count; first += kTestsPerPage) {
      const int last = first + kTestsPerPage - 1;
      ASSERT_TRUE(session.WaitUntil("tests " + std::to_string(first) + " to " + std::to_string(last) + " and the pause",
                                    [&](const VtermScreen& shown) {
                                      return PageShows(tests, first, last, kPagePause)(shown) &&
                                             CursorAt(shown, static_cast<int>(kPagePause.size()) + 1, kPauseRow);
                                    }));
      for (int row = 1; row <= kPauseRow; ++row) ASSERT_TRUE(CellsLook(screen, 1, row, screen.Columns(), kNormalLook));
      session.Type(" ");
    }
    // The last page: no pause after the last test, and the run ends below the empty row after it.
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    EXPECT_TRUE(PageShows(tests, first, count, "")(screen)) << "tests " << first << " to " << count << "\n"
                                                            << screen.Dump();
    for (int row = 1; row <= kPauseRow; ++row) EXPECT_TRUE(CellsLook(screen, 1, row, screen.Columns(), kNormalLook));
    EXPECT_TRUE(CursorAt(screen, 1, 3 * (count - first + 1) + 1)) << screen.Dump();
    EXPECT_EQ(screen.Bells(), 0);
  }
}

TEST(ScreenEndToEnd, EscAtThePauseCancelsWhatIsLeft) {
  const std::vector<NumbersTest> tests = KnownSeedTests(7);
  PtySession session(FrozenClockOptions());
  ASSERT_TRUE(StartShowing(session, 8));
  ASSERT_TRUE(session.WaitUntil("the pause", PageShows(tests, 1, 7, kPagePause)));
  session.Type(keys::kEscape);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  const VtermScreen& screen = session.Screen();
  EXPECT_TRUE(PageShows(tests, 1, 7, kCancelled)(screen)) << screen.Dump();
  EXPECT_TRUE(CellsLook(screen, 1, kPauseRow, screen.Columns(), kNormalLook));
  EXPECT_TRUE(CursorAt(screen, 1, kPauseRow + 1)) << screen.Dump();
}

struct IgnoredKey {
  const char* name;
  std::string_view typed;
};

const IgnoredKey kIgnoredAtThePause[] = {
    {"Enter", keys::kEnter},
    {"x", "x"},
    {"S", "S"},
    {"0", "0"},
    {"Tab", "\t"},
    {"Backspace", keys::kBackspace},
    {"Up", keys::kUp},
    {"Down", keys::kDown},
    {"F1", keys::kF1},
    {"F10", "\x1b[21~"},
    {"Delete", keys::kDelete},
    {"Alt-Space", "\x1b "},
    {"Ctrl-Space", std::string_view("\0", 1)},
};

TEST(ScreenEndToEnd, OnlySpaceAndEscEndThePause) {
  const std::vector<NumbersTest> tests = KnownSeedTests(15);
  for (const IgnoredKey& key : kIgnoredAtThePause) {
    SCOPED_TRACE(key.name);
    PtySession session(FrozenClockOptions());
    ASSERT_TRUE(StartShowing(session, 15));
    ASSERT_TRUE(session.WaitUntil("the first pause", PageShows(tests, 1, 7, kPagePause)));
    // Had the key been taken for a space, the space after it would show test 15 and end the run; had it
    // been taken for Esc, the run would end on the first page.
    session.Type(key.typed);
    session.Type(" ");
    ASSERT_TRUE(session.WaitUntil("the second pause", PageShows(tests, 8, 14, kPagePause)));
    session.Type(keys::kEscape);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    EXPECT_TRUE(PageShows(tests, 8, 14, kCancelled)(session.Screen())) << session.Screen().Dump();
    EXPECT_EQ(session.Screen().Bells(), 0);
  }
}

TEST(ScreenEndToEnd, ASmallWindowShowsEveryTestOfTheJobBeforeItsPause) {
  // 40 x 10: a test takes three rows and the pause, 47 characters, two; so two tests a page.
  const std::vector<NumbersTest> tests = KnownSeedTests(14);
  test_support::PtyOptions options = FrozenClockOptions();
  options.columns = 40;
  options.rows = 10;
  PtySession session(options);
  session.Start();
  // The title fills row 1 and the line end after it moves on to row 3: the prompt stands on row 4.
  ASSERT_TRUE(session.WaitUntil("the first prompt", PromptWaitsOn(4)));
  session.Type("14\r");
  ASSERT_TRUE(session.WaitUntil("the menu", [](const VtermScreen& s) {
    for (int row = 1; row <= s.Rows(); ++row) {
      if (s.Row(row).starts_with("Output to:")) return true;
    }
    return false;
  }));
  session.Type("s");
  const auto pageShows = [&](int first, bool paused) {
    return [&tests, first, paused](const VtermScreen& screen) {
      return screen.Row(1) == tests[first - 1].firstLine && screen.Row(2) == tests[first - 1].secondLine &&
             screen.Row(3).empty() && screen.Row(4) == tests[first].firstLine &&
             screen.Row(5) == tests[first].secondLine && screen.Row(6).empty() &&
             (paused ? screen.Row(7) + screen.Row(8) ==
                           "Press SPACE for more tests, ESC to cance"
                           "l. . ."
                     : screen.Row(7).empty()) &&
             (!paused || (screen.CursorRow() == 8 && screen.CursorColumn() == 8));
    };
  };
  for (int first = 1; first < 13; first += 2) {
    ASSERT_TRUE(session.WaitUntil(
        "tests " + std::to_string(first) + " and " + std::to_string(first + 1) + " with the pause below them",
        pageShows(first, true)));
    session.Type(" ");
  }
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  EXPECT_TRUE(pageShows(13, false)(session.Screen())) << session.Screen().Dump();
}

}  // namespace
}  // namespace e2e
