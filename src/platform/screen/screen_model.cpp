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
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{' ', colour_});
}

void ScreenModel::GrowTo(int columns, int rows) {
  columns = std::max(columns, columns_);
  rows = std::max(rows, rows_);
  if (columns == columns_ && rows == rows_) return;
  std::vector<Cell> grown(static_cast<std::size_t>(columns * rows), Cell{' ', colour_});
  for (int row = 1; row <= rows_; ++row) {
    std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(Index(1, row)), columns_,
                grown.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns);
  }
  cells_ = std::move(grown);
  columns_ = columns;
  rows_ = rows;
}

void ScreenModel::ClearTo(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell{' ', colour_});
  cursor_ = {1, 1};
}

}  // namespace platform
