#pragma once
// A login the print server asks for, asked on the program's own screen: the printing library's
// question on a row of its own, in the colour in force; the answer read key by key without echo
// (Backspace takes back a character, Esc all of them), Enter sends it. Ctrl-C ends the run as at any
// key read. The answer goes to the server as it was typed, in the terminal's character set (UTF-8 as
// a rule). One longer than the library can send is not cut: the question comes again, after the word
// that it was too long. Once answered, the question's row is cleared and the cursor goes back where
// it was, so that the screen reads as before.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Kept in memory only as long as the request needs it; Wipe clears it.
struct Password {
  // Characters, as typed, and their bytes in the terminal's set (up to 3 each in UTF-8).
  static constexpr std::size_t kCharacters = 255;
  static constexpr std::size_t kCapacity = 3 * kCharacters;
  std::uint8_t typed[kCharacters] = {};
  std::size_t typedLength = 0;
  char text[kCapacity + 1] = {};
  std::size_t length = 0;
  void Wipe();
};

// The answer in `answer`, at most `mostBytes` bytes of it; false when it is empty: the user gives the
// login up.
bool AskPassword(std::string_view question, std::size_t mostBytes, Password& answer);

}  // namespace platform
