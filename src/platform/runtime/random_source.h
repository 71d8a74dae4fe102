#pragma once
// The run's one random source: a 32-bit linear congruential generator, seeded once from the time of day.
// Its sequence is fixed bit for bit, so a run's tests follow from the seed alone.

#include <cstdint>

#include "platform/runtime/time_of_day.h"

namespace platform {

// The seed a time of day gives: hour and minute in the low half, second and hundredths in the high half.
std::uint32_t SeedFor(TimeOfDay time);

void SeedRandom(std::uint32_t state);
void SeedRandomFromTimeOfDay();
std::uint32_t RandomState();

// Advances the source one step and yields 0 to bound - 1; the bound 0 yields 0.
std::uint16_t RandomDraw(std::uint16_t bound);

}  // namespace platform
