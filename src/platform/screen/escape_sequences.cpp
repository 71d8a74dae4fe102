#include "platform/screen/escape_sequences.h"

namespace platform {

EscapeSequences Ecma48Sequences() {
  EscapeSequences sequences;
  sequences.clear = "\x1b[H\x1b[2J";
  // CUP leaves out a column of 1.
  sequences.cursorAddress = "\x1b[%i%p1%d%?%p2%{1}%>%t;%p2%d%;H";
  sequences.cursorRight = "\x1b[%p1%dC";
  sequences.cursorLeft1 = "\b";
  sequences.cursorDown1 = sequences.scrollForward = "\n";
  sequences.carriageReturn = "\r";
  sequences.clearToEndOfLine = "\x1b[K";
  sequences.reset = "\x1b[0m";
  sequences.bold = "\x1b[1m";
  sequences.normal = "\x1b[22;39m";
  for (int colour = 0; colour < 16; ++colour) {
    const int code = (colour < 8 ? 30 : 90) + kAnsiHue[static_cast<std::size_t>(colour % 8)];
    sequences.foreground[static_cast<std::size_t>(colour)] = "\x1b[" + std::to_string(code) + "m";
  }
  return sequences;
}

}  // namespace platform
