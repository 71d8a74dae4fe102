// Usage: make_pictures FOLDER
// The README's pictures, made from the real program with the end-to-end tests' own harness and the
// known seed: FOLDER/screen-page.svg, the first screen page of 14 tests as the terminal emulator shows
// it (every cell's character and colours), and FOLDER/printed-sheet.png, the first A4 sheet of 21 tests
// as the print server's real filter chain makes it, drawn from its PDF by pdftoppm.

#include <vterm.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "known_seed.h"
#include "output_menu.h"
#include "support/print_server.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::PtySession;

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 9;  // pixels: the proportions of a VGA text cell
constexpr int kCellHeight = 16;

std::string Rgb(const VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.rgb.red, colour.rgb.green, colour.rgb.blue);
  return text;
}

std::string Escaped(char32_t c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      break;
  }
  std::string utf8;
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  return utf8;
}

// The bytes the program wrote, replayed in a terminal emulator of the picture's own whose default
// colours are a DOS screen's (light grey on black), drawn cell by cell.
std::string ScreenSvg(const std::string& bytes) {
  VTerm* terminal = vterm_new(kRows, kColumns);
  vterm_set_utf8(terminal, 1);
  VTermScreen* screen = vterm_obtain_screen(terminal);
  VTermColor grey;
  VTermColor black;
  vterm_color_rgb(&grey, 0xaa, 0xaa, 0xaa);
  vterm_color_rgb(&black, 0, 0, 0);
  vterm_state_set_default_colors(vterm_obtain_state(terminal), &grey, &black);
  vterm_screen_enable_altscreen(screen, 0);
  vterm_screen_reset(screen, 1);
  vterm_input_write(terminal, bytes.data(), bytes.size());

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kColumns * kCellWidth << "\" height=\""
      << kRows * kCellHeight << "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"14\">\n";
  svg << "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
  std::ostringstream text;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{.row = row, .col = column}, &cell);
      VTermColor foreground = cell.fg;
      VTermColor background = cell.bg;
      if (cell.attrs.reverse) std::swap(foreground, background);
      const std::string back = Rgb(screen, background);
      if (back != "#000000") {
        svg << "<rect x=\"" << column * kCellWidth << "\" y=\"" << row * kCellHeight << "\" width=\"" << kCellWidth
            << "\" height=\"" << kCellHeight << "\" fill=\"" << back << "\"/>\n";
      }
      const char32_t c = cell.chars[0];
      if (c == 0 || c == ' ') continue;
      text << "<text x=\"" << column * kCellWidth << "\" y=\"" << row * kCellHeight + 12 << "\" fill=\""
           << Rgb(screen, foreground) << "\"" << (cell.attrs.bold ? " font-weight=\"bold\"" : "") << ">" << Escaped(c)
           << "</text>\n";
    }
  }
  svg << text.str() << "</svg>\n";
  vterm_free(terminal);
  return svg.str();
}

bool MakeScreenPicture(const fs::path& folder) {
  PtySession session(e2e::FrozenClockOptions());
  if (!e2e::StartAtMenu(session, 14)) return false;
  session.Type("s");
  // The first page of seven tests stands once the pause is on row 22.
  if (!session.WaitUntil("the first page's pause", [](const auto& shown) { return !shown.Row(22).empty(); })) {
    std::cerr << session.Screen().Dump();
    return false;
  }
  // What was written up to the pause: the page as it waits.
  std::ofstream(folder / "screen-page.svg") << ScreenSvg(session.Output());
  session.Type("\x1b");  // Esc: no more pages
  return session.WaitForExit() == ExitStatus::Code(0);
}

bool MakeSheetPicture(const fs::path& folder) {
  test_support::PrintServer server;
  server.AddPdfQueue("a4", "A4");
  test_support::PtyOptions options = e2e::FrozenClockOptions(server.ClientOf(server.SocketPath(), "a4"));
  test_support::TempFolder work;
  options.workingDirectory = work.Path().string();
  {
    PtySession session(options);
    if (!e2e::StartAtMenu(session, 21)) return false;
    session.Type("p");
    if (session.WaitForExit() != ExitStatus::Code(0)) return false;
  }
  if (!server.WaitUntilIdle("a4", std::chrono::seconds(60))) return false;
  test_support::CommandOptions drawing;
  drawing.command = {"pdftoppm",
                     "-png",
                     "-r",
                     "60",
                     "-singlefile",
                     "-f",
                     "1",
                     server.PrintedFile("a4"),
                     (folder / "printed-sheet").string()};
  drawing.timeout = std::chrono::seconds(60);
  const test_support::CommandResult drawn = test_support::RunCommand(drawing);
  if (drawn.status != ExitStatus::Code(0)) std::cerr << drawn.errors;
  return drawn.status == ExitStatus::Code(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_pictures FOLDER\n";
    return 2;
  }
  const fs::path folder = argv[1];
  if (!MakeScreenPicture(folder)) {
    std::cerr << "make_pictures: the screen page did not come\n";
    return 1;
  }
  if (!MakeSheetPicture(folder)) {
    std::cerr << "make_pictures: the printed sheet did not come\n";
    return 1;
  }
  return 0;
}
