#include "platform/screen/escape_sequences.h"

#include <term.h>

#include <cstddef>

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

void AppendExpanded(std::string& out, const std::string& capability, int first, int second, int third) {
  if (capability.empty()) return;
  if (const char* expanded = tiparm(capability.c_str(), first, second, third)) out += expanded;
}

namespace {

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// The length of a delay at `at`: `$<`, a number with at most one decimal, then `*` or `/` or both, then
// `>`; 0 where there is none (anything else that starts with `$<` is text).
std::size_t PaddingAt(std::string_view capability, std::size_t at) {
  if (capability.substr(at, 2) != "$<") return 0;
  std::size_t end = at + 2;
  bool digits = false;
  while (end < capability.size() && (IsDigit(capability[end]) || capability[end] == '.')) {
    digits = digits || IsDigit(capability[end]);
    ++end;
  }
  while (end < capability.size() && (capability[end] == '*' || capability[end] == '/')) ++end;
  return digits && end < capability.size() && capability[end] == '>' ? end + 1 - at : 0;
}

// Whether the `%` at `at` starts an operation on a text: `%l`, or a conversion `%[[:]flags][width]
// [.precision]s`, where `-` and `+` are flags only after the `:` (without it they subtract and add).
bool TextOperationAt(std::string_view capability, std::size_t at) {
  std::size_t next = at + 1;
  const auto is = [&](auto test) { return next < capability.size() && test(capability[next]); };
  if (is([](char c) { return c == 'l'; })) return true;
  const bool colon = is([](char c) { return c == ':'; });
  if (colon) ++next;
  while (is([colon](char c) { return c == '#' || c == ' ' || (colon && (c == '-' || c == '+')); })) ++next;
  while (is([](char c) { return IsDigit(c) || c == '.'; })) ++next;
  return is([](char c) { return c == 's'; });
}

}  // namespace

std::string Sendable(std::string_view capability) {
  std::string out;
  for (std::size_t at = 0; at < capability.size();) {
    if (const std::size_t padding = PaddingAt(capability, at); padding > 0) {
      at += padding;
      continue;
    }
    if (capability[at] == '%') {
      if (TextOperationAt(capability, at)) return "";
      // `%%` and `%'c'` hold characters that start nothing.
      const std::size_t length = capability.substr(at + 1, 1) == "%" ? 2 : capability.substr(at + 1, 1) == "'" ? 4 : 1;
      out += capability.substr(at, length);
      at += length;
      continue;
    }
    out += capability[at++];
  }
  return out;
}

}  // namespace platform
