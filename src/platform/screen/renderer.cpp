#include "platform/screen/renderer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/screen/video_mode.h"

namespace platform {

Renderer::Renderer(std::uint8_t videoMode, const CodePage437& charset, EscapeSequences sequences, int columns, int rows)
    : charset_(charset),
      sequences_(std::move(sequences)),
      monochrome_(videoMode == kMonochromeMode || sequences_.foreground[0].empty()),
      columns_(columns),
      rows_(rows),
      shown_(static_cast<std::size_t>(columns * rows)) {}

void Renderer::Cleared() {
  clear_ = true;
  scrolls_ = 0;  // what scrolled before is gone with the clear
}

void Renderer::Scrolled() { ++scrolls_; }

void Renderer::Bell() { ++bells_; }

void Renderer::Repaint(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  shown_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell{});
  unknown_ = true;
  scrolls_ = 0;
}

Renderer::Pen Renderer::PenOf(std::uint8_t colour) const {
  const bool bright = colour >= 8 && !sequences_.bold.empty();
  if (monochrome_) return {{}, bright};
  if (sequences_.brightIsBold) return {sequences_.foreground[colour & 7], bright};
  return {sequences_.foreground[colour & 15], false};
}

// Bold is taken back only with every attribute, which leaves the terminal's default colour.
void Renderer::UsePen(std::uint8_t colour) {
  const Pen from = PenOf(pen_);
  const Pen to = PenOf(colour);
  std::string_view hue = from.hue;
  if (from.bold && !to.bold) {
    out_ += sequences_.normal;
    hue = PenOf(7).hue;
  }
  if (to.hue != hue) out_ += to.hue;
  if (to.bold && !from.bold) out_ += sequences_.bold;
  pen_ = colour;
}

// A blank looks the same in every foreground colour, and on a monochrome screen every dim colour looks
// the same, as does every bright one.
bool Renderer::LooksSame(Cell shown, Cell wanted) const {
  if (shown.character != wanted.character) return false;
  return wanted.character == ' ' || PenOf(shown.colour) == PenOf(wanted.colour);
}

Cell& Renderer::Shown(int column, int row) {
  return shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column - 1)];
}

void Renderer::ScrollShownUp(int count) {
  const auto cells = static_cast<std::ptrdiff_t>(count) * columns_;
  std::move(shown_.begin() + cells, shown_.end(), shown_.begin());
  std::fill(shown_.end() - cells, shown_.end(), Cell{});
}

namespace {

// `count` times the one-step move `step`; nothing for an entry without it.
std::optional<std::string> Repeated(const std::string& step, int count) {
  if (step.empty()) return std::nullopt;
  std::string steps;
  for (int at = 0; at < count; ++at) steps += step;
  return steps;
}

}  // namespace

// The shortest of the entry's moves that get there: return and down, down, left, a move right, or an
// absolute position. After a character in the last column the terminal owes a wrap that only a return or
// a position cancels.
void Renderer::MoveTo(Position target) {
  if (cursorKnown_ && !wrapPending_ && target == cursor_) return;
  std::string best;
  AppendExpanded(best, sequences_.cursorAddress, target.row - 1, target.column - 1);
  if (cursorKnown_) {
    const auto consider = [&best](std::optional<std::string> candidate) {
      if (candidate && candidate->size() < best.size()) best = std::move(*candidate);
    };
    const int down = target.row - cursor_.row;
    if (target.column == 1 && down >= 0 && !sequences_.carriageReturn.empty()) {
      const std::optional<std::string> lines = Repeated(sequences_.cursorDown1, down);
      if (down == 0 || lines) consider(sequences_.carriageReturn + lines.value_or(""));
    }
    if (!wrapPending_ && down > 0 && target.column == cursor_.column) consider(Repeated(sequences_.cursorDown1, down));
    if (!wrapPending_ && down == 0 && target.column < cursor_.column) {
      consider(Repeated(sequences_.cursorLeft1, cursor_.column - target.column));
    }
    if (!wrapPending_ && down == 0 && target.column > cursor_.column) {
      const int columns = target.column - cursor_.column;
      // Drawing the cells on the way again, as they show, may be shorter still; text is taken over
      // one-column moves of the same length.
      const std::optional<std::size_t> redraw = RedrawLength(target.column);
      if (!sequences_.cursorRight.empty()) {
        std::string right;
        AppendExpanded(right, sequences_.cursorRight, columns);
        consider(std::move(right));
      }
      const std::size_t stepsLength = sequences_.cursorRight1.size() * static_cast<std::size_t>(columns);
      if (stepsLength < best.size() && (!redraw || stepsLength < *redraw)) {
        consider(Repeated(sequences_.cursorRight1, columns));
      }
      if (redraw && *redraw < best.size()) {
        while (cursor_.column < target.column) Draw(Shown(cursor_.column, cursor_.row));
        return;
      }
    }
  }
  out_ += best;
  cursor_ = target;
  cursorKnown_ = true;
  wrapPending_ = false;
}

// How many bytes draw the cells from the cursor up to `column` again as they show; nothing when that
// would need a change of colour.
std::optional<std::size_t> Renderer::RedrawLength(int column) {
  std::size_t length = 0;
  for (int at = cursor_.column; at < column; ++at) {
    const Cell cell = Shown(at, cursor_.row);
    if (cell.character != ' ' && PenOf(cell.colour) != PenOf(pen_)) return std::nullopt;
    length += charset_.Encode(cell.character).size();
  }
  return length;
}

void Renderer::Draw(Cell cell) {
  Shown(cursor_.column, cursor_.row) = cell;
  const bool lastColumn = cursor_.column == columns_;
  // A terminal that wraps at once would scroll at its bottom row's last cell: that cell is left as it
  // shows, and counted as shown so that it is not tried again.
  if (lastColumn && sequences_.wrapsAtOnce && cursor_.row == rows_) return;
  if (cell.character != ' ') UsePen(cell.colour);
  out_ += charset_.Encode(cell.character);
  if (!lastColumn) {
    ++cursor_.column;
  } else if (sequences_.wrapsAtOnce) {
    cursor_ = {1, cursor_.row + 1};
  } else {
    wrapPending_ = true;
  }
}

void Renderer::DrawRow(const ScreenModel& model, Position origin, int row) {
  const int modelRow = origin.row + row - 1;
  const auto wanted = [&](int column) { return model.At(origin.column + column - 1, modelRow); };
  // Most rows are unchanged, which a plain comparison finds faster than the looks of each cell.
  bool unchanged = true;
  for (int column = 1; column <= columns_ && unchanged; ++column) {
    unchanged = Shown(column, row) == wanted(column);
  }
  if (unchanged) return;
  int last = columns_;  // the part's last non-blank cell of the row
  while (last >= 1 && wanted(last).character == ' ') --last;
  int column = 1;
  while (column <= last) {
    if (LooksSame(Shown(column, row), wanted(column))) {
      ++column;
      continue;
    }
    // The cells between two that differ are drawn again by MoveTo when that is shorter than a move.
    MoveTo({column, row});
    Draw(wanted(column));
    ++column;
  }
  // The rest of the row is blank in the part: one shown character is overwritten, more are erased (or
  // overwritten too, on a terminal that cannot erase).
  int first = last + 1;
  while (first <= columns_ && Shown(first, row).character == ' ') ++first;
  if (first > columns_) return;
  int lastShown = columns_;
  while (Shown(lastShown, row).character == ' ') --lastShown;
  MoveTo({first, row});
  if (lastShown == first || sequences_.clearToEndOfLine.empty()) {
    for (int at = first; at <= lastShown; ++at) Draw(Cell{' ', pen_});
    return;
  }
  out_ += sequences_.clearToEndOfLine;
  for (int at = first; at <= columns_; ++at) Shown(at, row) = Cell{};
}

std::string Renderer::Frame(const ScreenModel& model, Position origin) {
  out_.append(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  if (unknown_) {
    out_ += sequences_.reset;
    pen_ = 7;
    clear_ = true;
    unknown_ = false;
  }
  if (clear_) {
    out_ += sequences_.clear;
    std::fill(shown_.begin(), shown_.end(), Cell{});
    cursor_ = {1, 1};
    cursorKnown_ = true;
    wrapPending_ = false;
    clear_ = false;
  }
  // The entry's scroll on the bottom row; a whole screen of them leaves it blank. Some entries' scroll
  // also returns to column 1, so the next move is a position. Without one, the rows that changed are
  // drawn again.
  if (scrolls_ > 0 && !sequences_.scrollForward.empty()) {
    const int count = std::min(scrolls_, rows_);
    MoveTo({cursorKnown_ && !wrapPending_ ? cursor_.column : 1, rows_});
    for (int line = 0; line < count; ++line) out_ += sequences_.scrollForward;
    ScrollShownUp(count);
    cursorKnown_ = false;
  }
  scrolls_ = 0;
  for (int row = 1; row <= rows_; ++row) DrawRow(model, origin, row);
  const Position cursor = model.Cursor();
  MoveTo({cursor.column - origin.column + 1, cursor.row - origin.row + 1});
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}

std::string Renderer::TakeFinalReset() {
  pen_ = 7;
  return sequences_.reset;
}

}  // namespace platform
