/*
 * Keeps a text screen as one array of cells, row after row, with a cursor that counts from 1.
 * Cells are blanked in the current colour. Put writes and steps on, wrapping into LineFeed at the
 * right edge; true from either tells the caller that the screen has scrolled.
 */
#include "platform/screen_model.h"

#include <algorithm>

namespace platform {

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

void ScreenModel::Clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', colour_});
  cursor_ = {1, 1};
}

void ScreenModel::ClearToEndOfLine() {
  for (int column = cursor_.column; column <= columns_; ++column) {
    cells_[Index(column, cursor_.row)] = Cell{' ', colour_};
  }
}

void ScreenModel::GoTo(int column, int row) {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  cursor_ = {column, row};
}

bool ScreenModel::Put(std::uint8_t character) {
  cells_[Index(cursor_.column, cursor_.row)] = Cell{character, colour_};
  if (cursor_.column < columns_) {
    ++cursor_.column;
    return false;
  }
  cursor_.column = 1;
  return LineFeed();
}

bool ScreenModel::LineFeed() {
  if (cursor_.row < rows_) {
    ++cursor_.row;
    return false;
  }
  ScrollUp();
  return true;
}

void ScreenModel::Backspace() {
  if (cursor_.column > 1) --cursor_.column;
}

void ScreenModel::ScrollUp() {
  // The ranges overlap, which std::move allows towards the front; the bottom row is blanked only
  // after its text has moved up.
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{' ', colour_});
}

void ScreenModel::Resize(int columns, int rows) {
  std::vector<Cell> resized(static_cast<std::size_t>(columns * rows), Cell{' ', colour_});
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    for (int column = 1; column <= std::min(columns, columns_); ++column) {
      resized[static_cast<std::size_t>((row - 1) * columns + (column - 1))] = At(column, row);
    }
  }
  // The copy above needs the old cells and size, so they are replaced only now; the cursor is then
  // pulled inside the new size.
  cells_ = std::move(resized);
  columns_ = columns;
  rows_ = rows;
  cursor_ = {std::min(cursor_.column, columns_), std::min(cursor_.row, rows_)};
}

}  // namespace platform
