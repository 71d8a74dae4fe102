#pragma once
// The number syntax of the count prompt's answer, read left to right: blanks at the start, one
// optional sign, then decimal digits or "$" and hexadecimal digits. Decimal magnitudes go up to
// 2147483647; hexadecimal holds 32 bits, read as two's complement ($FFFFFFFF is -1); "-" negates
// in 32-bit arithmetic.

#include <cstdint>
#include <string_view>

namespace run {

struct ParsedNumber {
  std::int32_t value = 0;     // 0 when the parse failed
  std::int16_t errorPos = 0;  // 0 on success; else the position (from 1) of the first character that
                              // does not fit, or the length plus 1 when a digit was still needed
};

ParsedNumber ParseNumber(std::string_view answer);

}  // namespace run
