#include "platform/screen/renderer.h"

#include <algorithm>
#include <optional>

#include "platform/screen/escape_sequences.h"
#include "platform/screen/video_mode.h"

namespace platform {
namespace {

// PC colours 0..7 are black, blue, green, cyan, red, magenta, brown, light grey; ANSI numbers its hues
// black, red, green, yellow, blue, magenta, cyan, white.
constexpr int kAnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// SGR 30+a for the dark colours, 90+a for the bright ones, made once.
struct ColourSequences {
  char text[16][6];
  constexpr ColourSequences() : text{} {
    for (int colour = 0; colour < 16; ++colour) {
      const int code = (colour < 8 ? 30 : 90) + kAnsiHue[colour % 8];
      text[colour][0] = '\x1b';
      text[colour][1] = '[';
      text[colour][2] = static_cast<char>('0' + code / 10);
      text[colour][3] = static_cast<char>('0' + code % 10);
      text[colour][4] = 'm';
    }
  }
};
constexpr ColourSequences kColourSequences;

void AppendNumber(std::string& out, int value) {
  if (value >= 10) AppendNumber(out, value / 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

Renderer::Renderer(std::uint8_t videoMode, const CodePage437& charset, int columns, int rows)
    : videoMode_(videoMode),
      charset_(charset),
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

std::string_view Renderer::PenSequence(std::uint8_t colour) const {
  if (videoMode_ == kMonochromeMode) return colour >= 8 ? escape::kBold : escape::kNormalIntensity;
  return {kColourSequences.text[colour & 15], 5};
}

void Renderer::UsePen(std::uint8_t colour) {
  if (PenSequence(colour) != PenSequence(pen_)) out_ += PenSequence(colour);
  pen_ = colour;
}

// A blank looks the same in every foreground colour, and on a monochrome screen every dim colour looks
// the same, as does every bright one.
bool Renderer::LooksSame(Cell shown, Cell wanted) const {
  if (shown.character != wanted.character) return false;
  return wanted.character == ' ' || PenSequence(shown.colour) == PenSequence(wanted.colour);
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

// The shortest of the moves that get there: CR and LF, BS, a move right, or an absolute position.
// After a character in the last column the terminal owes a wrap that only CR or a position cancels.
void Renderer::MoveTo(Position target) {
  if (cursorKnown_ && !wrapPending_ && target == cursor_) return;
  std::string best = "\x1b[";
  AppendNumber(best, target.row);
  if (target.column > 1) {
    best += ';';
    AppendNumber(best, target.column);
  }
  best += 'H';
  if (cursorKnown_) {
    const auto consider = [&best](std::string candidate) {
      if (candidate.size() < best.size()) best = std::move(candidate);
    };
    const int down = target.row - cursor_.row;
    if (target.column == 1 && down >= 0) consider("\r" + std::string(static_cast<std::size_t>(down), '\n'));
    if (!wrapPending_ && down > 0 && target.column == cursor_.column) {
      consider(std::string(static_cast<std::size_t>(down), '\n'));
    }
    if (!wrapPending_ && down == 0 && target.column < cursor_.column) {
      consider(std::string(static_cast<std::size_t>(cursor_.column - target.column), '\b'));
    }
    if (!wrapPending_ && down == 0 && target.column > cursor_.column) {
      std::string right = "\x1b[";
      AppendNumber(right, target.column - cursor_.column);
      consider(right + 'C');
      // Drawing the cells on the way again, as they show, may be shorter still.
      if (const std::optional<std::size_t> redraw = RedrawLength(target.column); redraw && *redraw < best.size()) {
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
    if (cell.character != ' ' && PenSequence(cell.colour) != PenSequence(pen_)) return std::nullopt;
    length += charset_.Encode(cell.character).size();
  }
  return length;
}

void Renderer::Draw(Cell cell) {
  if (cell.character != ' ') UsePen(cell.colour);
  out_ += charset_.Encode(cell.character);
  Shown(cursor_.column, cursor_.row) = cell;
  if (cursor_.column < columns_) {
    ++cursor_.column;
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
  // The rest of the row is blank in the part: one shown character is overwritten, more are erased.
  int first = last + 1;
  while (first <= columns_ && Shown(first, row).character == ' ') ++first;
  if (first > columns_) return;
  int lastShown = columns_;
  while (Shown(lastShown, row).character == ' ') --lastShown;
  MoveTo({first, row});
  if (lastShown == first) {
    Draw(Cell{' ', pen_});
    return;
  }
  out_ += escape::kClearToEndOfLine;
  for (int at = first; at <= columns_; ++at) Shown(at, row) = Cell{};
}

std::string Renderer::Frame(const ScreenModel& model, Position origin) {
  out_.append(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  if (unknown_) {
    out_ += escape::kResetAttributes;
    pen_ = 7;
    clear_ = true;
    unknown_ = false;
  }
  if (clear_) {
    out_ += escape::kHomeAndClearScreen;
    std::fill(shown_.begin(), shown_.end(), Cell{});
    cursor_ = {1, 1};
    cursorKnown_ = true;
    wrapPending_ = false;
    clear_ = false;
  }
  if (scrolls_ > 0) {
    // A line feed on the bottom row scrolls; a whole screen of them leaves it blank.
    const int count = std::min(scrolls_, rows_);
    MoveTo({cursorKnown_ && !wrapPending_ ? cursor_.column : 1, rows_});
    out_.append(static_cast<std::size_t>(count), '\n');
    ScrollShownUp(count);
    scrolls_ = 0;
  }
  for (int row = 1; row <= rows_; ++row) DrawRow(model, origin, row);
  const Position cursor = model.Cursor();
  MoveTo({cursor.column - origin.column + 1, cursor.row - origin.row + 1});
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}

std::string Renderer::TakeFinalReset() {
  pen_ = 7;
  return std::string(escape::kResetAttributes);
}

}  // namespace platform
