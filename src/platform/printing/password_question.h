#pragma once
// A login the print server asks for, asked on the program's own screen: the printing library's
// question on a row of its own, in the colour in force; the answer read key by key without echo
// (Backspace takes back a character, Esc all of them), Enter sends it. Ctrl-C ends the run as at any
// key read. Once answered, the question's row is cleared and the cursor goes back where it was, so
// that the screen reads as before.

#include <cstddef>
#include <string_view>

namespace platform {

// Kept in memory only as long as the request needs it; Wipe clears it.
struct Password {
  static constexpr std::size_t kCapacity = 127;
  char text[kCapacity + 1] = {};
  std::size_t length = 0;
  void Wipe();
};

// The answer in `answer`; false when it is empty: the user gives the login up.
bool AskPassword(std::string_view question, Password& answer);

}  // namespace platform
