#pragma once
// What terminfo says of the terminal, and the sequences the program sends it: asked once, before the
// terminal is changed, because reading the terminfo entry takes about 100 KiB of stack, more than
// anything else the program calls.

#include <cstddef>

#include "platform/screen/escape_sequences.h"

namespace platform {

// The stack that asking terminfo needs beyond the room every routine keeps for libraries, checked for
// before it is asked (error 202 otherwise).
inline constexpr std::size_t kTerminfoExtraStack = std::size_t{96} * 1024;

struct TerminalAbilities {
  bool described = false;  // terminfo knows the terminal; an unknown one is taken to follow ECMA-48
  bool canClear = true;
  bool canMoveCursor = true;
  int colours = 16;  // those the program can use: 0 without setaf, or without sgr0 to take them back
  EscapeSequences sequences = Ecma48Sequences();
};

TerminalAbilities AskTerminfo(int terminalFd);

}  // namespace platform
