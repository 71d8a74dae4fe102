#include "support/terminal_shows_model.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/screen/code_page_437.h"
#include "support/fuzz_check.h"
#include "support/utf8.h"

namespace fuzz_support {
namespace {

// What the emulator shows for each code page 437 character, worked out once.
const std::array<char32_t, 256>& ShownCodePoints() {
  static const std::array<char32_t, 256> shown = [] {
    const platform::CodePage437 charset("UTF-8");
    std::array<char32_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = test_support::CodePointOf(charset.Encode(static_cast<std::uint8_t>(c)));
    return table;
  }();
  return shown;
}

// PC colours 0..7 are black, blue, green, cyan, red, magenta, brown, light grey; ANSI orders its hues
// black, red, green, yellow, blue, magenta, cyan, white. 8..15 are the bright ones.
int AnsiIndexOf(int colour) {
  constexpr int kAnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (colour >= 8 ? 8 : 0) + kAnsiHue[colour % 8];
}

// Says where the emulator differs and what it shows, then traps.
[[noreturn]] void Differs(const char* what, int column, int row, const test_support::VtermScreen& screen) {
  std::fprintf(stderr, "the terminal differs from the model: %s at column %d, row %d\n%s", what, column, row,
               screen.Dump().c_str());
  __builtin_trap();
}

void CheckColour(const test_support::VtermScreen& screen, int column, int row, int colour, bool monochrome,
                 bool eightColours) {
  const int foreground = screen.Foreground(column, row);
  if (monochrome || eightColours) {
    const int hue = monochrome ? -1 : AnsiIndexOf(colour % 8);
    if (foreground != hue && !(colour % 8 == 7 && foreground == -1)) Differs("the colour", column, row, screen);
    if (screen.Bold(column, row) != (colour >= 8)) Differs("the intensity", column, row, screen);
    return;
  }
  // Light grey is the terminal's own foreground as long as no colour was sent.
  if (foreground != AnsiIndexOf(colour) && !(colour == 7 && foreground == -1)) {
    Differs("the colour", column, row, screen);
  }
}

}  // namespace

void CheckTerminalShowsModel(const platform::Console& console, const test_support::FakeTerminal& terminal,
                             bool eightColours) {
  const platform::ScreenModel& model = console.Screen();
  const test_support::VtermScreen& screen = terminal.Screen();
  const platform::Position origin = console.WindowOrigin();
  const bool monochrome = console.Mode().number == platform::kMonochromeMode;
  FUZZ_CHECK(screen.Columns() == console.Window().columns && screen.Rows() == console.Window().rows);
  FUZZ_CHECK(model.Columns() >= screen.Columns() && model.Rows() >= screen.Rows());
  // In a window one column wide every character fills the last column, and libvterm keeps the wrap
  // it then owes across the CR that follows (it drops it only when the column changes), where DEC's
  // rules and xterm drop it: this emulator cannot judge such a window.
  if (screen.Columns() == 1) return;
  // The window shows the part of the model from `origin`, the cursor in it.
  FUZZ_CHECK(origin.column >= 1 && origin.column + screen.Columns() - 1 <= model.Columns());
  FUZZ_CHECK(origin.row >= 1 && origin.row + screen.Rows() - 1 <= model.Rows());
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int column = 1; column <= screen.Columns(); ++column) {
      const platform::Cell cell = model.At(origin.column + column - 1, origin.row + row - 1);
      if (screen.CodePoint(column, row) != ShownCodePoints()[cell.character]) {
        Differs("the character", column, row, screen);
      }
      // A blank looks the same in every foreground colour.
      if (cell.character != ' ') CheckColour(screen, column, row, cell.colour, monochrome, eightColours);
    }
  }
  const platform::Position cursor = {model.Cursor().column - origin.column + 1, model.Cursor().row - origin.row + 1};
  if (screen.CursorColumn() != cursor.column || screen.CursorRow() != cursor.row) {
    std::fprintf(stderr, "the model has the cursor at column %d, row %d\n", model.Cursor().column, model.Cursor().row);
    Differs("the cursor", screen.CursorColumn(), screen.CursorRow(), screen);
  }
}

}  // namespace fuzz_support
