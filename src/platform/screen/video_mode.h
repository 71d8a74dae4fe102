#pragma once
// The video mode the console records at its start: 3 (colour text) or 7 (monochrome text), and the
// flag for a screen of more than 25 rows.

#include <cstdint>

namespace platform {

inline constexpr std::uint8_t kColourMode = 3;
inline constexpr std::uint8_t kMonochromeMode = 7;

struct VideoMode {
  std::uint8_t number = kColourMode;
  bool moreThan25Rows = false;
};

}  // namespace platform
