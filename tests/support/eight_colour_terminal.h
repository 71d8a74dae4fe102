#pragma once
// A terminal with 8 colours, as an xterm-like emulator understands it, that cannot erase a row's rest
// or move right more than one column at a time: the renderer's every way around a missing ability.

#include <string>

#include "platform/screen/escape_sequences.h"

namespace test_support {

inline platform::EscapeSequences EightColourTerminal() {
  platform::EscapeSequences sequences;
  sequences.clear = "\x1b[H\x1b[2J";
  sequences.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  sequences.cursorRight1 = "\x1b[C";
  sequences.cursorLeft1 = "\b";
  sequences.cursorDown1 = sequences.scrollForward = "\n";
  sequences.carriageReturn = "\r";
  sequences.reset = sequences.normal = "\x1b(B\x1b[m";
  sequences.bold = "\x1b[1m";
  for (int colour = 0; colour < 16; ++colour) {
    sequences.foreground[static_cast<std::size_t>(colour)] =
        "\x1b[3" + std::to_string(platform::kAnsiHue[static_cast<std::size_t>(colour % 8)]) + "m";
  }
  sequences.brightIsBold = true;
  return sequences;
}

}  // namespace test_support
