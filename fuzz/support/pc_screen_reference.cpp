/*
 * Keeps a plain grid of cells with a cursor and a colour, and traps when a console's model differs
 * from it. Writes and line feeds change the grid, while the furthest column and row the cursor
 * reached are remembered. FitTo relies on that mark, so the caller must fit the grid to a new
 * window before the next write.
 */
#include "support/pc_screen_reference.h"

#include <algorithm>

#include "support/fuzz_check.h"

namespace fuzz_support {

PcScreenReference::PcScreenReference(int columns, int rows)
    : columns_(columns), rows_(rows), lines_(rows, std::vector<platform::Cell>(columns, platform::Cell{})) {}

void PcScreenReference::ClearTo(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  lines_.assign(rows, std::vector<platform::Cell>(columns, Blank()));
  cursor_ = {1, 1};
  // Forgets the old extent, so a later FitTo may shrink past where earlier text stood.
  reached_ = cursor_;
}

void PcScreenReference::ClearToEndOfLine() {
  auto& line = lines_[cursor_.row - 1];
  std::fill(line.begin() + (cursor_.column - 1), line.end(), Blank());
}

void PcScreenReference::GoTo(int column, int row) {
  // A target off the screen leaves the cursor where it was.
  if (column >= 1 && column <= columns_ && row >= 1 && row <= rows_) cursor_ = {column, row};
  Reach();
}

void PcScreenReference::Write(std::string_view text) {
  for (const char byte : text) {
    switch (byte) {
      case '\a':
        break;  // a sound, nothing on the screen
      case '\b':
        cursor_.column = std::max(1, cursor_.column - 1);
        break;
      case '\n':
        LineFeed();
        break;
      case '\r':
        cursor_.column = 1;
        break;
      default:
        Put(static_cast<std::uint8_t>(byte));
    }
  }
}

void PcScreenReference::Put(std::uint8_t character) {
  lines_[cursor_.row - 1][cursor_.column - 1] = {character, colour_};
  // The wrap is immediate: on 80 columns, a character put in column 80 leaves the cursor in column
  // 1 of the next row.
  if (++cursor_.column <= columns_) {
    Reach();
    return;
  }
  cursor_.column = 1;
  LineFeed();
}

void PcScreenReference::LineFeed() {
  if (cursor_.row < rows_) {
    ++cursor_.row;
    Reach();
    return;
  }
  // On the bottom row the text moves up instead, and the cursor keeps its place.
  lines_.erase(lines_.begin());
  lines_.emplace_back(columns_, Blank());
}

void PcScreenReference::Reach() {
  reached_.column = std::max(reached_.column, cursor_.column);
  reached_.row = std::max(reached_.row, cursor_.row);
}

void PcScreenReference::FitTo(int columns, int rows) {
  // With column 60 reached, a window of 40 columns still leaves 60.
  columns_ = std::max(columns, reached_.column);
  rows_ = std::max(rows, reached_.row);
  lines_.resize(rows_, std::vector<platform::Cell>(columns_, Blank()));
  for (auto& line : lines_) line.resize(columns_, Blank());
}

void PcScreenReference::CheckSameCursorAs(const platform::ScreenModel& model) const {
  FUZZ_CHECK(model.Columns() == columns_ && model.Rows() == rows_);
  FUZZ_CHECK(model.Cursor() == cursor_);
  FUZZ_CHECK(model.Colour() == colour_);
}

void PcScreenReference::CheckSameAs(const platform::ScreenModel& model) const {
  // Equal sizes come first, as the loops index both grids by them.
  CheckSameCursorAs(model);
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      FUZZ_CHECK(model.At(column, row) == lines_[row - 1][column - 1]);
    }
  }
}

}  // namespace fuzz_support
