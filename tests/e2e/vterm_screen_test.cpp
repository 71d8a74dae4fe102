// The test terminal reads back what a real terminal would show; the program's tests rely on these readings.

#include "support/vterm_screen.h"

#include <gtest/gtest.h>

namespace test_support {
namespace {

TEST(VtermScreenSelfTest, ReadsColoursAsPaletteIndexesAndTheDefaultAsMinusOne) {
  VtermScreen screen;
  // Each letter takes one column of row 1. SGR 96 is bright cyan, 8 + 6 = 14, and 93 is bright
  // yellow, 8 + 3 = 11, while 33 is plain 3.
  screen.Feed("d\x1b[96mc\x1b[93my\x1b[33mo\x1b[0md\x1b[1mb\x1b[22;39mn");
  EXPECT_EQ(screen.Foreground(1, 1), -1);
  EXPECT_EQ(screen.Foreground(2, 1), 14);
  EXPECT_EQ(screen.Foreground(3, 1), 11);
  EXPECT_EQ(screen.Foreground(4, 1), 3);
  EXPECT_EQ(screen.Foreground(5, 1), -1);
  EXPECT_TRUE(screen.Bold(6, 1));
  EXPECT_EQ(screen.Foreground(6, 1), -1) << "bold must not turn into a bright colour";
  EXPECT_FALSE(screen.Bold(7, 1));
  EXPECT_EQ(screen.Foreground(7, 1), -1);
}

TEST(VtermScreenSelfTest, ReadsTextCursorAndBells) {
  VtermScreen screen;
  // BEL comes twice, as \x07 and as \a, and moves no cursor. The z lands on row 3, column 5, which
  // leaves the cursor in column 6.
  screen.Feed("\x1b[H\x1b[2Jab  \xe2\x94\x80\x07\r\n\x1b[3;5Hz\a");
  EXPECT_EQ(screen.Row(1), "ab  \xe2\x94\x80");
  // Text keeps the blanks up to its six columns, where Row drops those at the end.
  EXPECT_EQ(screen.Text(2, 1, 6), "b  \xe2\x94\x80  ");
  EXPECT_EQ(screen.CodePoint(5, 1), U'\u2500');
  EXPECT_EQ(screen.CodePoint(80, 25), U' ');
  EXPECT_EQ(screen.Row(2), "");
  EXPECT_EQ(screen.Row(3), "    z");
  EXPECT_EQ(screen.CursorColumn(), 6);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.Bells(), 2);
}

TEST(VtermScreenSelfTest, WrapsAtTheLastColumnAndFollowsAResize) {
  VtermScreen screen(10, 4);
  screen.Feed("0123456789ab");
  EXPECT_EQ(screen.Row(1), "0123456789");
  EXPECT_EQ(screen.Row(2), "ab");
  screen.Resize(20, 6);
  EXPECT_EQ(screen.Columns(), 20);
  EXPECT_EQ(screen.Rows(), 6);
  EXPECT_NE(screen.Dump().find(" 6 |"), std::string::npos) << screen.Dump();
  // Column 21 is one past the new width: a reading off the screen throws instead of passing for a
  // blank.
  EXPECT_THROW(screen.CodePoint(21, 1), std::out_of_range);
}

TEST(VtermScreenSelfTest, NeverSwitchesToAnAlternateScreen) {
  VtermScreen screen;
  // Mode 1049 would put a blank screen in front of the text; here the row still reads "kept".
  screen.Feed("kept\x1b[?1049h");
  EXPECT_EQ(screen.Row(1), "kept");
}

}  // namespace
}  // namespace test_support
