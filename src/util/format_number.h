#pragma once
// Decimal text of a number, right-aligned in a field and optionally filled in front, as the program
// writes its numbers: a negative number keeps its minus sign first, with the fill between sign and digits.

#include <cstdint>

#include "platform/base/text.h"

namespace util {

// The value's decimal text, with as many characters in front as minimumWidth exceeds its length:
// blanks when fill is a blank, otherwise fill characters (after the minus sign of a negative value).
platform::Text<255> FormatNumber(std::int32_t value, std::uint8_t minimumWidth, char fill);

}  // namespace util
