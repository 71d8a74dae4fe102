#include "support/vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

namespace test_support {
namespace {

// libvterm marks the right half of a double-width character with this value.
constexpr uint32_t kRightHalfOfWideCharacter = 0xFFFFFFFF;

void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The cell's characters (a base and its combining marks); a blank for an empty cell.
void AppendCell(std::string& text, const VTermScreenCell& cell) {
  if (cell.chars[0] == kRightHalfOfWideCharacter) return;  // its character stands in the cell before
  if (cell.chars[0] == 0) {
    text += ' ';
    return;
  }
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(text, cell.chars[i]);
}

// The cell at (column, row), counted from 1; out_of_range off the screen.
VTermScreenCell CellAt(const VTerm* terminal, const VTermScreen* screen, int column, int row) {
  int rows = 0;
  int columns = 0;
  vterm_get_size(terminal, &rows, &columns);
  if (column < 1 || column > columns || row < 1 || row > rows) {
    throw std::out_of_range("cell column " + std::to_string(column) + ", row " + std::to_string(row) +
                            " is outside the " + std::to_string(columns) + " x " + std::to_string(rows) + " screen");
  }
  VTermScreenCell cell;
  vterm_screen_get_cell(screen, VTermPos{.row = row - 1, .col = column - 1}, &cell);
  return cell;
}

}  // namespace

VtermScreen::VtermScreen(int columns, int rows) : terminal_(vterm_new(rows, columns)) {
  if (terminal_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(terminal_, 1);
  screen_ = vterm_obtain_screen(terminal_);
  // Only the bell is needed: cells and the cursor are read from libvterm when asked.
  // Value-initialised, then the one member set: newer libvterm releases add members at the end.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks bellOnly{};
    bellOnly.bell = &VtermScreen::CountBell;
    return bellOnly;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // One screen only, so every reading sees all that was written; a switch to an alternate screen is for
  // the tests to look for in the bytes.
  vterm_screen_enable_altscreen(screen_, 0);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(terminal_); }

int VtermScreen::CountBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

void VtermScreen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(terminal_, bytes.data(), bytes.size());
}

void VtermScreen::Resize(int columns, int rows) {
  // This libvterm can crash when it loses rows below text; the program repaints a resized screen
  // whole anyway, so the emulator starts the new size from a cleared screen.
  if (rows < Rows()) Feed("\x1b[H\x1b[2J");
  vterm_set_size(terminal_, rows, columns);
}

int VtermScreen::Columns() const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(terminal_, &rows, &columns);
  return columns;
}

int VtermScreen::Rows() const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(terminal_, &rows, &columns);
  return rows;
}

std::string VtermScreen::Row(int row) const {
  std::string text = Text(1, row, Columns());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VtermScreen::Text(int column, int row, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) AppendCell(text, CellAt(terminal_, screen_, column + i, row));
  return text;
}

char32_t VtermScreen::CodePoint(int column, int row) const {
  const VTermScreenCell cell = CellAt(terminal_, screen_, column, row);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

int VtermScreen::Foreground(int column, int row) const {
  const VTermScreenCell cell = CellAt(terminal_, screen_, column, row);
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&cell.fg)) return cell.fg.indexed.idx;
  return -2;
}

std::optional<std::uint32_t> VtermScreen::DirectForeground(int column, int row) const {
  const VTermScreenCell cell = CellAt(terminal_, screen_, column, row);
  if (!VTERM_COLOR_IS_RGB(&cell.fg)) return std::nullopt;
  return (std::uint32_t{cell.fg.rgb.red} << 16) | (std::uint32_t{cell.fg.rgb.green} << 8) | cell.fg.rgb.blue;
}

bool VtermScreen::Bold(int column, int row) const {
  const VTermScreenCell cell = CellAt(terminal_, screen_, column, row);
  return cell.attrs.bold != 0;
}

int VtermScreen::CursorColumn() const {
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
  return cursor.col + 1;
}

int VtermScreen::CursorRow() const {
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
  return cursor.row + 1;
}

std::string VtermScreen::Dump() const {
  std::string dump = "screen " + std::to_string(Columns()) + " x " + std::to_string(Rows()) + ", cursor at column " +
                     std::to_string(CursorColumn()) + ", row " + std::to_string(CursorRow()) + ", bells " +
                     std::to_string(bells_) + ":\n";
  for (int row = 1; row <= Rows(); ++row) {
    const std::string number = std::to_string(row);
    dump += std::string(number.size() < 2 ? 1 : 0, ' ') + number + " |" + Row(row) + "\n";
  }
  return dump;
}

}  // namespace test_support
