#pragma once
// One key as the PC keyboard reports it: a character, or character 0 and a scan code.

#include <cstdint>

namespace platform {

struct Key {
  std::uint8_t character = 0;  // 0 for an extended key
  std::uint8_t scan = 0;       // PC scan code of an extended key; 0 when unknown or not extended

  constexpr bool IsExtended() const { return character == 0; }
  friend constexpr bool operator==(Key, Key) = default;
};

namespace keys {
inline constexpr std::uint8_t kCtrlA = 1;
inline constexpr std::uint8_t kCtrlD = 4;
inline constexpr std::uint8_t kCtrlF = 6;
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlS = 19;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;

// Scan codes of the extended keys.
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace keys

}  // namespace platform
