#pragma once
// What terminfo says of the terminal: asked once, before the terminal is changed, because reading the
// terminfo entry takes about 100 KiB of stack, more than anything else the program calls.

#include <cstddef>

namespace platform {

// The stack that asking terminfo needs beyond the room every routine keeps for libraries, checked for
// before it is asked (error 202 otherwise).
inline constexpr std::size_t kTerminfoExtraStack = std::size_t{96} * 1024;

struct TerminalAbilities {
  bool described = false;  // terminfo knows the terminal; an unknown one is taken to follow ECMA-48
  bool canClear = true;
  bool canMoveCursor = true;
  int colours = 8;
};

TerminalAbilities AskTerminfo(int terminalFd);

}  // namespace platform
