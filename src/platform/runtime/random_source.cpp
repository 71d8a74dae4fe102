/*
 * Keeps one generator state that seeding replaces and each draw advances.
 */
#include "platform/runtime/random_source.h"

namespace platform {
namespace {
std::uint32_t state = 0;
}

std::uint32_t SeedFor(TimeOfDay time) {
  // 13:45 gives 13 * 256 + 45 = 3373.
  const std::uint32_t low = time.hour * 256u + time.minute;
  const std::uint32_t high = time.second * 256u + time.hundredths;
  return (high << 16) | low;
}

void SeedRandom(std::uint32_t seed) { state = seed; }
void SeedRandomFromTimeOfDay() { SeedRandom(SeedFor(LocalTimeOfDay())); }
std::uint32_t RandomState() { return state; }

std::uint16_t RandomDraw(std::uint16_t bound) {
  state = state * 134775813u + 1u;
  // Tested after the step, so bound 0 still advances the state but never divides by zero.
  if (bound == 0) return 0;
  return static_cast<std::uint16_t>((state >> 16) % bound);
}

}  // namespace platform
