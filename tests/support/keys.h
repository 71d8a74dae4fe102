#pragma once
// What a terminal sends for the keys a person presses, as the program receives them.

#include <string>
#include <string_view>

namespace test_support::keys {

inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";  // DEL, what a Linux terminal sends for Backspace
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kF1 = "\x1bOP";

// Ctrl with a letter: 'a' or 'A' gives 0x01, 'c' gives 0x03 (which the terminal turns into SIGINT).
inline std::string Ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }

}  // namespace test_support::keys
