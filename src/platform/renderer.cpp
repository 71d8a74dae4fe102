#include "platform/renderer.h"

#include <algorithm>

#include "platform/escape_sequences.h"
#include "platform/video_mode.h"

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
    : videoMode_(videoMode), charset_(charset), columns_(columns), rows_(rows) {}

std::string_view Renderer::PenSequence(std::uint8_t colour) const {
  if (videoMode_ == kMonochromeMode) return colour >= 8 ? escape::kBold : escape::kNormalIntensity;
  return {kColourSequences.text[colour & 15], 5};
}

void Renderer::UsePen(std::uint8_t colour) {
  if (PenSequence(colour) != PenSequence(pen_)) pending_ += PenSequence(colour);
  pen_ = colour;
}

void Renderer::MoveTo(Position target) {
  if (cursorKnown_ && target == cursor_) return;
  if (cursorKnown_ && target.row == cursor_.row && target.column == 1) {
    pending_ += '\r';
  } else if (cursorKnown_ && target.row == cursor_.row + 1 && target.column == 1) {
    pending_ += "\r\n";
  } else if (cursorKnown_ && target.row == cursor_.row + 1 && target.column == cursor_.column) {
    pending_ += '\n';
  } else if (cursorKnown_ && target.row == cursor_.row && target.column == cursor_.column - 1) {
    pending_ += '\b';
  } else if (cursorKnown_ && target.row == cursor_.row && target.column > cursor_.column) {
    pending_ += "\x1b[";
    AppendNumber(pending_, target.column - cursor_.column);
    pending_ += 'C';
  } else {
    pending_ += "\x1b[";
    AppendNumber(pending_, target.row);
    if (target.column > 1) {
      pending_ += ';';
      AppendNumber(pending_, target.column);
    }
    pending_ += 'H';
  }
  cursor_ = target;
  cursorKnown_ = true;
}

void Renderer::Character(Position at, Cell cell) {
  MoveTo(at);
  UsePen(cell.colour);
  pending_ += charset_.Encode(cell.character);
  if (at.column < columns_) {
    ++cursor_.column;
    return;
  }
  pending_ += "\r\n";
  cursor_ = {1, at.row < rows_ ? at.row + 1 : rows_};
}

void Renderer::ScrollFromBottomRow(Position at) {
  MoveTo(at);
  pending_ += '\n';
}

void Renderer::Bell() { pending_ += '\a'; }

void Renderer::Clear(std::uint8_t colour) {
  UsePen(colour);  // so that the cleared cells take the current colour
  pending_ += escape::kHomeAndClearScreen;
  cursor_ = {1, 1};
  cursorKnown_ = true;
}

void Renderer::ClearToEndOfLine(Position at, std::uint8_t colour) {
  MoveTo(at);
  UsePen(colour);
  pending_ += escape::kClearToEndOfLine;
}

void Renderer::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cursorKnown_ = false;
}

void Renderer::Repaint(const ScreenModel& model, Position origin) {
  pending_ += escape::kResetAttributes;
  pen_ = 7;
  pending_ += escape::kHomeAndClearScreen;
  cursor_ = {1, 1};
  cursorKnown_ = true;
  const auto cellAt = [&](int column, int row) {
    return model.At(origin.column + column - 1, origin.row + row - 1);
  };
  const int columns = std::min(columns_, model.Columns() - origin.column + 1);
  const int rows = std::min(rows_, model.Rows() - origin.row + 1);
  for (int row = 1; row <= rows; ++row) {
    // Blanks inside a row are written like the rest, which is shorter than moving over them; the
    // cleared screen shows those at the end already.
    int last = columns;
    while (last >= 1 && cellAt(last, row).character == ' ') --last;
    for (int column = 1; column <= last; ++column) {
      const Cell cell = cellAt(column, row);
      MoveTo({column, row});
      UsePen(cell.colour);
      pending_ += charset_.Encode(cell.character);
      ++cursor_.column;
      // A character in the last column leaves the terminal waiting to wrap: place the cursor afresh.
      if (column == columns_) cursorKnown_ = false;
    }
  }
  UsePen(model.Colour());
}

std::string Renderer::TakeStatement(Position cursor) {
  MoveTo(cursor);
  std::string bytes;
  bytes.swap(pending_);
  return bytes;
}

std::string Renderer::TakeFinalReset() {
  std::string bytes;
  bytes.swap(pending_);
  bytes += escape::kResetAttributes;
  pen_ = 7;
  return bytes;
}

}  // namespace platform
