/*
 * Takes local time and hundredths from a single clock reading, so that they agree.
 */
#include "platform/runtime/time_of_day.h"

#include <ctime>

namespace platform {

TimeOfDay LocalTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // 987,654,321 ns gives 98 hundredths.
  return {static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
          static_cast<std::uint8_t>(local.tm_sec), static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

}  // namespace platform
