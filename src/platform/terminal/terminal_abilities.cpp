#include "platform/terminal/terminal_abilities.h"

#include <curses.h>
#include <term.h>

namespace platform {
namespace {

bool HasString(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // terminfo says "not a string capability" with the address -1.
  return value != nullptr && value != reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

TerminalAbilities AskTerminfo(int terminalFd) {
  TerminalAbilities abilities;
  int error = 0;
  if (setupterm(nullptr, terminalFd, &error) != OK) {
    if (cur_term != nullptr) del_curterm(cur_term);  // a generic or hard-copy entry is loaded, then refused
    return abilities;
  }
  abilities.described = true;
  abilities.canClear = HasString("clear");
  abilities.canMoveCursor = HasString("cup");
  abilities.colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return abilities;
}

}  // namespace platform
