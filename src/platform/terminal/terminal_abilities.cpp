#include "platform/terminal/terminal_abilities.h"

#include <curses.h>
#include <term.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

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
  return value != nullptr ? Sendable(value) : std::string();
}

// A string as it is sent, its parameters put in by terminfo's own tiparm.
std::string Expanded(const char* name, int first = 0, int second = 0, int third = 0) {
  std::string expanded;
  AppendExpanded(expanded, Raw(name), first, second, third);
  return expanded;
}

// The bits of red, green and blue in a direct colour, from the top.
struct RgbBits {
  int red = 8;
  int green = 8;
  int blue = 8;
};

// Whether the entry's setaf takes a colour as red, green and blue, and in how many bits each, as ncurses
// reads it: `RGB` as a string "R/G/B", as a number (the bits of each), or as a flag (the bits that
// hold the largest of `colors` shared out, red and green first); `colors` of 2^24 alone is 8 bits each.
std::optional<RgbBits> DirectColourBits(int colours) {
  RgbBits bits;
  if (const char* shares = StringOf("RGB")) {
    if (std::sscanf(shares, "%d/%d/%d", &bits.red, &bits.green, &bits.blue) != 3) return std::nullopt;
  } else if (const int each = tigetnum(const_cast<char*>("RGB")); each > 0) {
    bits = {each, each, each};
  } else if (tigetflag(const_cast<char*>("RGB")) > 0) {
    int width = 0;
    while (width < 30 && (1 << width) - 1 < colours - 1) ++width;
    bits.red = bits.green = (width + 2) / 3;
    bits.blue = width - 2 * bits.red;
  } else if (colours < (1 << 24)) {
    return std::nullopt;
  }
  const bool fits = bits.red > 0 && bits.green > 0 && bits.blue > 0 && bits.red + bits.green + bits.blue <= 30;
  return fits ? std::optional(bits) : std::nullopt;
}

// One of red, green and blue (0 to 255) in `bits` bits, rounded.
int Component(std::uint32_t rgb, int shift, int bits) {
  const int largest = (1 << bits) - 1;
  return (static_cast<int>((rgb >> shift) & 0xFF) * largest + 127) / 255;
}

std::string DirectColour(std::uint32_t rgb, RgbBits bits) {
  const int value = (Component(rgb, 16, bits.red) << (bits.green + bits.blue)) |
                    (Component(rgb, 8, bits.green) << bits.blue) | Component(rgb, 0, bits.blue);
  return Expanded("setaf", value);
}

std::string RgbForeground(std::uint32_t rgb) {
  return Expanded("setrgbf", static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// PC colour n on an entry of `colours` colours: its red, green and blue where the entry takes colours
// so (`direct`, or setrgbf); else the palette's index of its hue, bright from 8 up on 16 colours or more,
// or the dark one on 8 (the renderer adds bold).
std::string ForegroundOf(int colour, int colours, const std::optional<RgbBits>& direct) {
  const std::uint32_t rgb = kPcColourRgb[static_cast<std::size_t>(colour)];
  if (direct) return DirectColour(rgb, *direct);
  if (!Raw("setrgbf").empty()) return RgbForeground(rgb);
  const int hue = kAnsiHue[static_cast<std::size_t>(colour % 8)];
  return Expanded("setaf", colour >= 8 && colours >= 16 ? 8 + hue : hue);
}

// The move left: cub1, or ^H where the entry says `bs` (termcap's word for it) instead.
std::string CursorLeft1() {
  std::string left = Expanded("cub1");
  if (left.empty() && tigetflag(const_cast<char*>("OTbs")) > 0) left.push_back('\b');
  return left;
}

EscapeSequences SequencesOfEntry(int colours) {
  EscapeSequences sequences;
  sequences.clear = Expanded("clear");
  sequences.cursorAddress = Raw("cup");
  sequences.cursorRight = Raw("cuf");
  sequences.cursorRight1 = Expanded("cuf1");
  // The one-step moves and the scroll; the renderer takes cup for a move the entry lacks.
  sequences.cursorLeft1 = CursorLeft1();
  sequences.cursorDown1 = Expanded("cud1");
  sequences.carriageReturn = Expanded("cr");
  sequences.scrollForward = Expanded("ind");
  sequences.clearToEndOfLine = Expanded("el");
  sequences.reset = Expanded("sgr0");
  sequences.normal = sequences.reset;
  if (!sequences.reset.empty()) sequences.bold = Expanded("bold");
  if (colours >= 8) {
    sequences.brightIsBold = colours < 16;
    const std::optional<RgbBits> direct = DirectColourBits(colours);
    for (int colour = 0; colour < 16; ++colour) {
      sequences.foreground[static_cast<std::size_t>(colour)] = ForegroundOf(colour, colours, direct);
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
  const int colours = tigetnum(const_cast<char*>("colors"));
  const bool coloursUsable = !Raw("setaf").empty() && StringOf("sgr0") != nullptr;
  abilities.colours = coloursUsable && colours > 0 ? colours : 0;
  abilities.sequences = SequencesOfEntry(abilities.colours);
  // What the program cannot send it does not have.
  abilities.canClear = !abilities.sequences.clear.empty();
  abilities.canMoveCursor = !abilities.sequences.cursorAddress.empty();
  del_curterm(cur_term);
  return abilities;
}

}  // namespace platform
