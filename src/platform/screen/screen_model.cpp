/*
 * Applies the PC's writing rules to a grid of cells stored row after row. Put stores a cell and
 * advances the cursor, going through LineFeed at the end of a row, which scrolls when the cursor
 * is already on the bottom row. The furthest column and row reached are tracked beside the cursor;
 * FitTo never cuts the grid below them, and only ClearTo starts them again.
 */
#include "platform/screen/screen_model.h"

#include <algorithm>

namespace platform {

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

void ScreenModel::ClearToEndOfLine() {
  for (int column = cursor_.column; column <= columns_; ++column) {
    cells_[Index(column, cursor_.row)] = Cell{' ', colour_};
  }
}

void ScreenModel::GoTo(int column, int row) {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  cursor_ = {column, row};
  reached_ = {std::max(reached_.column, column), std::max(reached_.row, row)};
}

bool ScreenModel::Put(std::uint8_t character) {
  cells_[Index(cursor_.column, cursor_.row)] = Cell{character, colour_};
  if (cursor_.column < columns_) {
    ++cursor_.column;
    reached_.column = std::max(reached_.column, cursor_.column);
    return false;
  }
  // LineFeed keeps the column, so the wrap sets it here.
  cursor_.column = 1;
  return LineFeed();
}

bool ScreenModel::LineFeed() {
  if (cursor_.row < rows_) {
    ++cursor_.row;
    reached_.row = std::max(reached_.row, cursor_.row);
    return false;
  }
  ScrollUp();
  return true;
}

void ScreenModel::Backspace() {
  if (cursor_.column > 1) --cursor_.column;
}

void ScreenModel::ScrollUp() {
  // The ranges overlap; moving front to back works because the destination starts before the
  // source.
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{' ', colour_});
}

void ScreenModel::FitTo(int columns, int rows) {
  // With 80 by 25 reached, a 60 by 30 window gives 80 by 30.
  columns = std::max(columns, reached_.column);
  rows = std::max(rows, reached_.row);
  if (columns == columns_ && rows == rows_) return;
  // Outside the part reached every cell is blank: characters are put only where the cursor is.
  std::vector<Cell> fitted(static_cast<std::size_t>(columns * rows), Cell{' ', colour_});
  const int keptColumns = std::min(columns, columns_);
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    // Index still counts with the old width, the destination with the new one, so columns_ may
    // change only after this loop.
    std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(Index(1, row)), keptColumns,
                fitted.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns);
  }
  cells_ = std::move(fitted);
  columns_ = columns;
  rows_ = rows;
}

void ScreenModel::ClearTo(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell{' ', colour_});
  cursor_ = {1, 1};
  reached_ = cursor_;
}

}  // namespace platform
