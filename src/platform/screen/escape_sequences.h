#pragma once
// Every control sequence the program sends to its terminal, and why there are so few.
//
// The console keeps its own screen model and sends only what makes the terminal show the same. Each
// sequence is the one the terminal's terminfo entry gives for its job; a terminal that terminfo does
// not know (TERM unset or unknown) gets the ECMA-48 forms. The capabilities used:
//
//   clear   the first thing sent, and each clear of the screen; it also puts the cursor home
//   cup     a move to a cell (the renderer puts the row and column in)
//   cuf     a move right on the same row, where shorter than cup or drawing the cells again
//   cuf1    the same, one column at a time, for an entry without cuf
//   cub1    a move left on the same row (^H where the entry has no cub1 but says `bs`)
//   cud1    a move down in the same column, never from the bottom row
//   cr      the move to column 1 of the same row
//   ind     the scroll, sent on the bottom row; the cursor's column after it is not relied on
//   el      the rest of a row made blank; without it the shown characters are written over with blanks
//   setaf   the foreground colour, on an entry with 8 colours or more: an index of its palette, or on a
//           direct-colour entry (`colors` of 2^24, or `RGB`) the PC colour's own red, green and blue
//   setrgbf the foreground as red, green and blue, on an entry that has it and whose setaf takes no RGB
//   bold    the highlight of a monochrome terminal, and the bright half of the colours on 8 of them
//   sgr0    every attribute off: back from bold (most entries have no "bold off"), the colour reset at
//           the end and at a suspend, and before a repaint; an entry without it gets no attribute at all
//
// `clear` and `cup` the program cannot do without: a terminal without them is refused. Every other move
// is cup where the entry lacks it, and a scroll on an entry without `ind` is a redraw of the rows that
// changed. Characters and BEL are sent as themselves. Nothing is ever asked of the terminal (the model
// knows the cursor); the alternate screen is never used (what the program wrote stays on the screen after
// it ends); mouse reporting and bracketed paste are never turned on. Colours set only the foreground; the
// background stays the terminal's own.
//
// Parameters are put in by terminfo's own `tiparm`, at start for the colours and at every move for cup
// and cuf; it needs no terminal set up, so the ECMA-48 forms go through it too.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct EscapeSequences {
  std::string clear;
  std::string cursorAddress;               // cup, for AppendExpanded: row and column from 0
  std::string cursorRight;                 // cuf, for AppendExpanded: the number of columns; may be empty
  std::string cursorRight1;                // cuf1; may be empty
  std::string cursorLeft1;                 // cub1; may be empty
  std::string cursorDown1;                 // cud1; may be empty
  std::string carriageReturn;              // cr; may be empty
  std::string scrollForward;               // ind; may be empty
  std::string clearToEndOfLine;            // el; may be empty
  std::string reset;                       // sgr0; empty: no colour or bold is ever sent
  std::string bold;                        // may be empty
  std::string normal;                      // from bold back to normal text, and the terminal's default colour
  std::array<std::string, 16> foreground;  // the colour of each PC colour; empty: no colours
  bool brightIsBold = false;               // 8 colours: PC colours 8 to 15 are their dark hue in bold
  // Automatic margins without the deferred wrap: a character in the last column moves the cursor to
  // the next row at once, and in the bottom row's last cell it would scroll the screen.
  bool wrapsAtOnce = false;
};

// For a terminal that terminfo does not know: ECMA-48's CUP, ED, EL, CUF and SGR (16 colours with
// SGR 30-37 and 90-97, bold with SGR 1, back from it with SGR 22;39), and its BS, LF and CR.
EscapeSequences Ecma48Sequences();

// Appends `capability` with parameters 1 to 3 put in by terminfo's tiparm; nothing where it finds the
// string faulty. The capability must be one that Sendable gave.
void AppendExpanded(std::string& out, const std::string& capability, int first, int second = 0, int third = 0);

// A capability as the program keeps it: its padding (`$<5>`, `$<1/>`) left out, since a padding is a
// delay for a real serial line that a terminal emulator or a pseudo-terminal does not need. Empty for a
// capability that takes a text parameter (`%s`, `%l`): tiparm would read the program's numbers as
// addresses of texts.
std::string Sendable(std::string_view capability);

// PC colours 0..7 are black, blue, green, cyan, red, magenta, brown, light grey; ANSI numbers its hues
// black, red, green, yellow, blue, magenta, cyan, white.
inline constexpr std::array<int, 8> kAnsiHue = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC's 16 colours as red, green and blue (0xRRGGBB), for a terminal that takes colours so.
inline constexpr std::array<std::uint32_t, 16> kPcColourRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace platform
