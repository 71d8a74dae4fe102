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
//   el      the rest of a row made blank; without it the shown characters are written over with blanks
//   setaf   the foreground colour, on an entry with 8 colours or more
//   bold    the highlight of a monochrome terminal, and the bright half of the colours on 8 of them
//   sgr0    every attribute off: back from bold (most entries have no "bold off"), the colour reset at
//           the end and at a suspend, and before a repaint; an entry without it gets no attribute at all
//
// `clear` and `cup` the program cannot do without: a terminal without them is refused. Characters,
// CR, LF, BS and BEL are sent as themselves: they are the program's own text and line ends, and every
// entry with `cup` and `clear` moves on them so. Nothing is ever asked of the terminal (the model knows
// the cursor); the alternate screen is never used (what the program wrote stays on the screen after it
// ends); mouse reporting and bracketed paste are never turned on. Colours set only the foreground; the
// background stays the terminal's own.

#include <array>
#include <string>

namespace platform {

struct EscapeSequences {
  std::string clear;
  std::string cursorAddress;               // cup, parameterised: row and column from 0
  std::string cursorRight;                 // cuf, parameterised: the number of columns; may be empty
  std::string cursorRight1;                // cuf1; may be empty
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
// SGR 30-37 and 90-97, bold with SGR 1, back from it with SGR 22;39).
EscapeSequences Ecma48Sequences();

// PC colours 0..7 are black, blue, green, cyan, red, magenta, brown, light grey; ANSI numbers its hues
// black, red, green, yellow, blue, magenta, cyan, white.
inline constexpr std::array<int, 8> kAnsiHue = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace platform
