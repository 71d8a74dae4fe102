#pragma once
// Every control sequence the program sends to its terminal, and why there are so few.
//
// The console keeps its own screen model and sends only what makes the terminal show the same:
// characters, CR, LF and BS as themselves, BEL for the bell, and the ECMA-48 sequences below. It never
// asks the terminal anything (the model knows the cursor), never switches to the alternate screen (what
// the program wrote stays on the screen after it ends), and never turns on mouse reporting or
// bracketed paste. Colours set only the foreground; the background stays the terminal's own.

#include <string_view>

namespace platform::escape {

inline constexpr std::string_view kHomeAndClearScreen = "\x1b[H\x1b[2J";  // CUP to 1;1, then ED 2
inline constexpr std::string_view kClearToEndOfLine = "\x1b[K";           // EL 0
inline constexpr std::string_view kResetAttributes = "\x1b[0m";           // SGR 0: the last thing sent
inline constexpr std::string_view kBold = "\x1b[1m";                      // monochrome highlight
inline constexpr std::string_view kNormalIntensity = "\x1b[22;39m";       // monochrome normal text
// Also built where used: CUP "ESC [ row ; column H" (renderer.cpp), CUF "ESC [ n C" for a move right on
// the same row, and SGR "ESC [ 30+a m" / "ESC [ 90+a m" for a colour (renderer.cpp).

}  // namespace platform::escape
