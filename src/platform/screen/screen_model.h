#pragma once
// The console's own picture of the screen: a grid of cells (character and foreground colour), the
// cursor and the current colour, changed by the PC's rules of writing. The terminal is never asked
// where its cursor is; the console answers from here.

#include <cstdint>
#include <vector>

namespace platform {

struct Cell {
  std::uint8_t character = ' ';  // code page 437
  std::uint8_t colour = 7;       // PC colour 0..15
  friend bool operator==(Cell, Cell) = default;
};

struct Position {
  int column = 1;  // from 1
  int row = 1;     // from 1
  friend bool operator==(Position, Position) = default;
};

class ScreenModel {
 public:
  ScreenModel(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  Cell At(int column, int row) const { return cells_[Index(column, row)]; }
  Position Cursor() const { return cursor_; }
  std::uint8_t Colour() const { return colour_; }

  void SetColour(std::uint8_t colour) { colour_ = colour; }
  void ClearToEndOfLine();         // blanks from the cursor to the end of its row; the cursor stays
  void GoTo(int column, int row);  // a position off the screen is ignored

  // Writes a character at the cursor in the current colour. After the last column the cursor goes on at
  // column 1 of the next row; on the bottom row that scrolls. Returns whether the screen scrolled.
  bool Put(std::uint8_t character);
  void CarriageReturn() { cursor_.column = 1; }
  bool LineFeed();   // next row, same column; scrolls on the bottom row; returns whether it scrolled
  void Backspace();  // one column left, not past column 1

  // A window of this size came. The screen takes its size, except that it keeps every row and column
  // the cursor has reached since the last clear, each cell as it was. So a smaller window shows a part
  // of the screen, and however the window changes meanwhile, the screen is as it was once the window is
  // back at its size.
  void FitTo(int columns, int rows);
  // Every cell blank in the current colour, the cursor at the top left, and the window's size.
  void ClearTo(int columns, int rows);

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }
  void ScrollUp();

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  Position cursor_;
  Position reached_;         // the furthest column and row the cursor has been in since the last clear
  std::uint8_t colour_ = 7;  // the terminal's default foreground, taken as light grey
};

}  // namespace platform
