/*
 * Compares the emulated terminal with the console's model, cell by cell, through the window's
 * offset into the model. The terminal is brought up to date before the model, window and mode are
 * read, so both sides describe the same moment. A wrong size or character ends the check at once,
 * while wrong colours and cursor positions are reported and the check goes on.
 */
#include "support/console_fixture.h"

#include <cstdio>

#include "platform/runtime/run_end.h"
#include "platform/screen/code_page_437.h"
#include "support/utf8.h"

namespace test_support {

const platform::ConsoleEnds kProgramEnds = {[] { platform::EndRun(platform::kBreakExitCode); },
                                            [](int error) {
                                              std::fprintf(stderr, "terminal gone: %d\n", error);
                                              platform::EndRun(platform::kNoTerminalExitCode);
                                            },
                                            [](int error) {
                                              std::fprintf(stderr, "mode lost: %d\n", error);
                                              platform::EndRun(platform::kNoTerminalExitCode);
                                            }};

// PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so the table swaps
// those bits. The bright half keeps its offset of 8: colour 12 gives 8 + kAnsiHue[4] = 9.
int AnsiIndexOf(int colour) {
  constexpr int kAnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (colour >= 8 ? 8 : 0) + kAnsiHue[colour % 8];
}

void ConsoleFixture::ExpectTerminalShowsModel() {
  const VtermScreen& shown = screen();  // first: the update may move the window's part
  const platform::ScreenModel& model = console_->Screen();
  const platform::Position origin = console_->WindowOrigin();
  const platform::CodePage437 charset("UTF-8");
  const bool monochrome = console_->Mode().number == 7;
  ASSERT_EQ(shown.Columns(), console_->Window().columns);
  ASSERT_EQ(shown.Rows(), console_->Window().rows);
  // The window shows the part of the model from `origin`; a terminal cell past the model stays blank.
  for (int row = 1; row <= shown.Rows(); ++row) {
    for (int column = 1; column <= shown.Columns(); ++column) {
      // Both positions count from 1, hence the - 1: with origin.column at 11, terminal column 1
      // shows model column 11.
      const int modelColumn = origin.column + column - 1;
      const int modelRow = origin.row + row - 1;
      const platform::Cell cell = modelColumn <= model.Columns() && modelRow <= model.Rows()
                                      ? model.At(modelColumn, modelRow)
                                      : platform::Cell{};
      ASSERT_EQ(shown.CodePoint(column, row), CodePointOf(charset.Encode(cell.character)))
          << "column " << column << ", row " << row << "\n"
          << shown.Dump();
      if (cell.character == ' ') continue;  // a blank looks the same in every foreground colour
      if (monochrome) {
        EXPECT_EQ(shown.Bold(column, row), cell.colour >= 8) << "column " << column << ", row " << row;
        EXPECT_EQ(shown.Foreground(column, row), -1) << "column " << column << ", row " << row;
      } else if (cell.colour == 7 && shown.Foreground(column, row) == -1) {
        // Light grey is the terminal's own foreground until a colour is set.
      } else {
        EXPECT_EQ(shown.Foreground(column, row), AnsiIndexOf(cell.colour)) << "column " << column << ", row " << row;
      }
    }
  }
  // The inverse of the mapping in the loop: with origin.column at 11, a model cursor in column 15
  // stands in terminal column 5.
  EXPECT_EQ(shown.CursorColumn(), model.Cursor().column - origin.column + 1);
  EXPECT_EQ(shown.CursorRow(), model.Cursor().row - origin.row + 1);
}

}  // namespace test_support
