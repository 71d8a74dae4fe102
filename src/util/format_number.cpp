#include "util/format_number.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/runtime/run_checks.h"

namespace util {
namespace {

constexpr std::size_t kLongestDecimal = 11;  // "-2147483648"

// Writes the decimal text of value at the end of digits and returns where it starts.
std::size_t WriteDecimal(std::int32_t value, char (&digits)[kLongestDecimal]) {
  GUARD_STACK();
  // The magnitude in unsigned arithmetic, so that the smallest int32 does not overflow when negated.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::size_t start = kLongestDecimal;
  do {
    digits[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--start] = '-';
  return start;
}

}  // namespace

platform::Text<255> FormatNumber(std::int32_t value, std::uint8_t minimumWidth, char fill) {
  GUARD_STACK();
  char digits[kLongestDecimal];
  const std::size_t digitsStart = WriteDecimal(value, digits);
  const std::string_view decimal(digits + digitsStart, kLongestDecimal - digitsStart);

  // The working text: the decimal text right-aligned behind blanks.
  char working[255];
  const std::size_t length = std::max<std::size_t>(minimumWidth, decimal.size());
  const std::size_t blanks = length - decimal.size();
  std::fill_n(working, blanks, ' ');
  std::copy(decimal.begin(), decimal.end(), working + blanks);

  if (fill != ' ') {
    std::size_t position = 0;
    if (value < 0) working[position++] = '-';
    // The blanks and the original minus sign give way to the fill; a digit always ends the run.
    while (working[position] == ' ' || working[position] == '-') working[position++] = fill;
  }
  return platform::Text<255>(std::string_view(working, length));
}

}  // namespace util
