/*
 * Turns text into a 32-bit number in one pass from left to right, with sign and base settled
 * before the digits and the sign applied last. The first misfit ends the pass with value 0 and its
 * position.
 */
#include "run/number_syntax.h"

#include "platform/runtime/run_checks.h"

namespace run {
namespace {

int DigitValue(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

ParsedNumber FailAt(std::size_t index) { return {0, platform::RangeChecked<std::int16_t>(index + 1)}; }

}  // namespace

ParsedNumber ParseNumber(std::string_view answer) {
  GUARD_STACK();
  std::size_t i = 0;
  while (i < answer.size() && answer[i] == ' ') ++i;
  bool negative = false;
  if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) negative = answer[i++] == '-';
  bool hexadecimal = false;
  if (i < answer.size() && answer[i] == '$') {
    hexadecimal = true;
    ++i;
  }
  if (i == answer.size()) return FailAt(i);  // a digit is still needed

  std::uint32_t magnitude = 0;
  for (; i < answer.size(); ++i) {
    const int digit = DigitValue(answer[i], hexadecimal);
    if (digit < 0) return FailAt(i);
    if (hexadecimal) {
      if (magnitude > 0x0FFFFFFFu) return FailAt(i);  // a set bit would leave the 32 bits
      magnitude = magnitude * 16 + static_cast<std::uint32_t>(digit);
    } else {
      // Tested before multiplying, so the result cannot pass 2147483647: after 214748364 a digit 7
      // is taken and a digit 8 is refused.
      if (magnitude > (2147483647u - static_cast<std::uint32_t>(digit)) / 10) return FailAt(i);
      magnitude = magnitude * 10 + static_cast<std::uint32_t>(digit);
    }
  }
  // Unsigned negation wraps instead of overflowing, so "-$FFFFFFFF" gives 1.
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  return {static_cast<std::int32_t>(bits), 0};
}

}  // namespace run
