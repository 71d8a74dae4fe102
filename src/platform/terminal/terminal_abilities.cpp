#include "platform/terminal/terminal_abilities.h"

#include <curses.h>
#include <term.h>

#include <string>

#include "platform/screen/terminfo_string.h"

namespace platform {
namespace {

// What terminfo gives for a name that is no string capability: the address -1.
const char* const kNotAString = reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)

const char* StringOf(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != kNotAString ? value : nullptr;
}

// A string as it is kept: parameterised ones for the renderer to put its numbers in.
std::string Raw(const char* name) {
  const char* value = StringOf(name);
  return value != nullptr ? WithoutPadding(value) : std::string();
}

// A string as it is sent. The parameter is put in by the program's own reading of terminfo's language
// (the same bytes as tparm's, for every entry), because tparm's first call alone costs about 150 KiB
// of memory.
std::string Expanded(const char* name, int parameter = 0) {
  std::string expanded;
  AppendWithParameters(expanded, Raw(name), parameter);
  return expanded;
}

EscapeSequences SequencesOfEntry(int colours) {
  EscapeSequences sequences;
  sequences.clear = Expanded("clear");
  sequences.cursorAddress = Raw("cup");
  sequences.cursorRight = Raw("cuf");
  sequences.cursorRight1 = Expanded("cuf1");
  sequences.clearToEndOfLine = Expanded("el");
  sequences.reset = Expanded("sgr0");
  sequences.normal = sequences.reset;
  if (!sequences.reset.empty()) sequences.bold = Expanded("bold");
  if (colours >= 8) {
    sequences.brightIsBold = colours < 16;
    for (int colour = 0; colour < 16; ++colour) {
      const int hue = kAnsiHue[static_cast<std::size_t>(colour % 8)];
      sequences.foreground[static_cast<std::size_t>(colour)] =
          Expanded("setaf", colour >= 8 && !sequences.brightIsBold ? 8 + hue : hue);
    }
  }
  sequences.wrapsAtOnce = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  return sequences;
}

}  // namespace

TerminalAbilities AskTerminfo(int terminalFd) {
  TerminalAbilities abilities;
  int error = 0;
  if (setupterm(nullptr, terminalFd, &error) != OK) {
    if (cur_term != nullptr) del_curterm(cur_term);
    // Found but refused by terminfo itself (a hard-copy or generic entry): no screen to work on.
    if (error == 1) {
      abilities.described = true;
      abilities.canClear = abilities.canMoveCursor = false;
    }
    return abilities;
  }
  abilities.described = true;
  abilities.canClear = StringOf("clear") != nullptr;
  abilities.canMoveCursor = StringOf("cup") != nullptr;
  const int colours = tigetnum(const_cast<char*>("colors"));
  const bool coloursUsable = StringOf("setaf") != nullptr && StringOf("sgr0") != nullptr;
  abilities.colours = coloursUsable && colours > 0 ? colours : 0;
  abilities.sequences = SequencesOfEntry(abilities.colours);
  del_curterm(cur_term);
  return abilities;
}

}  // namespace platform
