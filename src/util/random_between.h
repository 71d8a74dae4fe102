#pragma once
// A random whole number in a closed range, drawn from the run's one random source.

#include <cstdint>

namespace util {

// low + a draw below high - low + 1, both in 16-bit unsigned arithmetic: one draw per call, whatever the
// arguments. A reversed range wraps around, and the full range 0..65535 (span 0) always yields low.
std::uint16_t RandomBetween(std::uint16_t low, std::uint16_t high);

}  // namespace util
