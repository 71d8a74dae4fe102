/*
 * Compares the text that util::FormatNumber makes from a value, a width and a fill character with
 * the text expected. The number stands at the right end of the field, and a width too small for it
 * cuts nothing off. With a blank fill the minus stays next to the digits; with another fill it
 * goes to the front of the field. Separate tests take the extremes of value and width.
 */
#include "util/format_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The order here is width, fill, value, while FormatNumber takes the value first.
struct FormatCase {
  std::uint8_t width;
  char fill;
  std::int32_t value;
  std::string_view expected;
};

TEST(FormatNumber, AlignsAndFillsAsTheProgramWritesNumbers) {
  // Width 6 with '*' and -42 leaves 6 - 3 = 3 places, which go between sign and digits: "-***42".
  // Width 4 with blanks and -7 puts its 2 places before the sign.
  const FormatCase cases[] = {
      {1, ' ', 7, "7"},
      {3, ' ', 7, "  7"},
      {3, '0', 7, "007"},
      {4, ' ', -7, "  -7"},
      {4, '0', -7, "-007"},
      {6, '*', -42, "-***42"},
      {4, '*', -42, "-*42"},
      {3, '0', -42, "-42"},
      {3, '0', 12345, "12345"},
      {0, ' ', 0, "0"},
      {3, '0', 0, "000"},
      {0, '0', -5, "-5"},
      {5, '0', 100, "00100"},
      {2, '0', -1, "-1"},
      {5, '-', 3, "----3"},
      {0, ' ', std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {12, '0', std::numeric_limits<std::int32_t>::min(), "-02147483648"},
  };
  for (const FormatCase& c : cases) {
    // The width is turned into an int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << "width " << int{c.width} << " fill '" << c.fill << "' value " << c.value);
    EXPECT_EQ(util::FormatNumber(c.value, c.width, c.fill).View(), c.expected);
  }
}

TEST(FormatNumber, SmallestInt32KeepsAllElevenCharacters) {
  EXPECT_EQ(util::FormatNumber(std::numeric_limits<std::int32_t>::min(), 0, ' ').View(), "-2147483648");
}

// 255 is the largest width its 8-bit type holds. Each expected text has that length: 253 + 2, 1 +
// 251 + 3 and 250 + 5.
TEST(FormatNumber, WidestFieldPutsTheNumberAtTheRightEnd) {
  const std::string blanks = std::string(253, ' ') + "-7";
  EXPECT_EQ(util::FormatNumber(-7, 255, ' ').View(), blanks);
  const std::string filled = "-" + std::string(251, '#') + "123";
  EXPECT_EQ(util::FormatNumber(-123, 255, '#').View(), filled);
  const std::string zeros = std::string(250, '0') + "98765";
  EXPECT_EQ(util::FormatNumber(98765, 255, '0').View(), zeros);
}

TEST(FormatNumber, EveryDigitStandsAlone) {
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(util::FormatNumber(digit, 1, ' ').View(), std::string(1, static_cast<char>('0' + digit)));
  }
}

}  // namespace
