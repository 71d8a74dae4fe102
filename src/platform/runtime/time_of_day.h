#pragma once
// The local time of day, as the PC clock gives it: hour, minute, second and hundredths.

#include <cstdint>

namespace platform {

struct TimeOfDay {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;
};

TimeOfDay LocalTimeOfDay();

}  // namespace platform
