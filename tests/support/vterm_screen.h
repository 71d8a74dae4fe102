#pragma once
// A real terminal emulator (libvterm) fed with the bytes a program wrote, read back cell by cell, so that
// tests check what a person would see rather than which bytes were sent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace test_support {

class VtermScreen {
 public:
  explicit VtermScreen(int columns = 80, int rows = 25);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Bytes the program wrote to its terminal.
  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);  // fewer rows start from a cleared screen

  int Columns() const;
  int Rows() const;

  // Rows and columns count from 1, as on a DOS screen.
  // The row's text as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  // UTF-8 text of `length` cells from (column, row), blanks kept.
  std::string Text(int column, int row, int length) const;
  // The cell's character; U+0020 for an empty cell.
  char32_t CodePoint(int column, int row) const;
  // The cell's foreground as an ANSI palette index (0..15 for the 16 colours, up to 255 for the extended
  // palette), -1 for the terminal's default colour, -2 for a direct RGB colour.
  int Foreground(int column, int row) const;
  // The cell's foreground as red, green and blue (0xRRGGBB) where it is a direct RGB colour; none otherwise.
  std::optional<std::uint32_t> DirectForeground(int column, int row) const;
  bool Bold(int column, int row) const;

  int CursorColumn() const;
  int CursorRow() const;
  // BEL characters received so far.
  int Bells() const { return bells_; }

  // All rows, numbered, and the cursor, for failure messages.
  std::string Dump() const;

 private:
  static int CountBell(void* user);

  VTerm* terminal_;
  VTermScreen* screen_;
  int bells_ = 0;
};

}  // namespace test_support
