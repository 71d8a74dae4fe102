#include "support/console_fixture.h"

#include "platform/code_page_437.h"
#include "support/utf8.h"

namespace test_support {

int AnsiIndexOf(int colour) {
  constexpr int kAnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (colour >= 8 ? 8 : 0) + kAnsiHue[colour % 8];
}

void ConsoleFixture::ExpectTerminalShowsModel() {
  const VtermScreen& shown = screen();
  const platform::ScreenModel& model = console_->Screen();
  const platform::CodePage437 charset("UTF-8");
  const bool monochrome = console_->Mode().number == 7;
  for (int row = 1; row <= model.Rows(); ++row) {
    for (int column = 1; column <= model.Columns(); ++column) {
      const platform::Cell cell = model.At(column, row);
      ASSERT_EQ(shown.CodePoint(column, row), CodePointOf(charset.Encode(cell.character)))
          << "column " << column << ", row " << row << "\n" << shown.Dump();
      if (cell.character == ' ') continue;  // a blank looks the same in every foreground colour
      if (monochrome) {
        EXPECT_EQ(shown.Bold(column, row), cell.colour >= 8) << "column " << column << ", row " << row;
        EXPECT_EQ(shown.Foreground(column, row), -1) << "column " << column << ", row " << row;
      } else if (cell.colour == 7 && shown.Foreground(column, row) == -1) {
        // Light grey is the terminal's own foreground until a colour is set.
      } else {
        EXPECT_EQ(shown.Foreground(column, row), AnsiIndexOf(cell.colour))
            << "column " << column << ", row " << row;
      }
    }
  }
  EXPECT_EQ(shown.CursorColumn(), model.Cursor().column);
  EXPECT_EQ(shown.CursorRow(), model.Cursor().row);
}

}  // namespace test_support
