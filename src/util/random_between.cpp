#include "util/random_between.h"

#include "platform/runtime/random_source.h"
#include "platform/runtime/run_checks.h"

namespace util {

std::uint16_t RandomBetween(std::uint16_t low, std::uint16_t high) {
  GUARD_STACK();
  // Both sums wrap modulo 65536 on purpose: the routine makes no range check, unlike a narrowing store.
  const auto span = static_cast<std::uint16_t>(high - low + 1);
  const std::uint16_t draw = platform::RandomDraw(span);
  return static_cast<std::uint16_t>(low + draw);
}

}  // namespace util
