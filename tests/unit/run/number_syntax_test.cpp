/*
 * Runs run::ParseNumber over a table of answers and compares the value and the error position it
 * returns. Position 0 means the whole answer was a number; otherwise it counts characters from 1
 * and the value expected is 0. The accepted and the refused answers are two tables that go through
 * the same test, and a separate test holds the position within bounds for very long answers.
 * Limits such as 0 to 255 play no part here: 256 and -1 are accepted.
 */
#include "run/number_syntax.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string answer;
  std::int32_t value;
  std::int16_t errorPos;
};
// Test names show the case itself rather than its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.answer << '"'; }

class NumberSyntax : public testing::TestWithParam<Case> {};

TEST_P(NumberSyntax, ValueAndPosition) {
  const Case& c = GetParam();
  const run::ParsedNumber parsed = run::ParseNumber(c.answer);
  EXPECT_EQ(parsed.value, c.value) << '"' << c.answer << '"';
  EXPECT_EQ(parsed.errorPos, c.errorPos) << '"' << c.answer << '"';
}

// Hexadecimal digits fill a 32-bit pattern, so "$FFFFFFFF" is -1 and "$80000000" is the smallest
// value, which stays itself when negated. Leading zeros do not count towards the size, however
// many there are. The smallest value is written as -2147483647 - 1 because 2147483648 does not fit
// an int.
INSTANTIATE_TEST_SUITE_P(Accepted, NumberSyntax,
                         testing::Values(Case{"0", 0, 0}, Case{"00", 0, 0}, Case{"+0", 0, 0}, Case{"-0", 0, 0},
                                         Case{"$0", 0, 0}, Case{"   0", 0, 0}, Case{"1", 1, 0}, Case{"255", 255, 0},
                                         Case{"007", 7, 0}, Case{"+7", 7, 0}, Case{"$FF", 255, 0}, Case{"$ff", 255, 0},
                                         Case{"$fF", 255, 0}, Case{" 7", 7, 0}, Case{"256", 256, 0}, Case{"-1", -1, 0},
                                         Case{"$100", 256, 0}, Case{"2147483647", 2147483647, 0},
                                         Case{"-2147483647", -2147483647, 0},
                                         Case{"0000000000002147483647", 2147483647, 0}, Case{"$FFFFFFFF", -1, 0},
                                         Case{"-$FFFFFFFF", 1, 0}, Case{"$7FFFFFFF", 2147483647, 0},
                                         Case{"$80000000", -2147483647 - 1, 0}, Case{"-$80000000", -2147483647 - 1, 0},
                                         Case{"$000000000FFFFFFFF", -1, 0}, Case{"-$1", -1, 0}));

// Positions count signs, blanks and the dollar: "  +$" has 4 characters, so the missing digit is
// at 5. In "-2147483648" the last 8 is character 11; it is refused although the number would fit
// with its minus, while the same value in hexadecimal is accepted.
INSTANTIATE_TEST_SUITE_P(Refused, NumberSyntax,
                         testing::Values(
                             // A digit is still needed where the text ends: the length plus 1.
                             Case{"", 0, 1}, Case{"   ", 0, 4}, Case{"+", 0, 2}, Case{"-", 0, 2}, Case{"$", 0, 2},
                             Case{"-$", 0, 3}, Case{"  +$", 0, 5},
                             // The first character that does not fit.
                             Case{"7 ", 0, 2}, Case{"abc", 0, 1}, Case{"1e2", 0, 2}, Case{"0x10", 0, 2},
                             Case{"5.0", 0, 2}, Case{"--5", 0, 2}, Case{"+ 5", 0, 2}, Case{"$G", 0, 2},
                             Case{"12a", 0, 3}, Case{"$1g", 0, 3}, Case{"\t5", 0, 1}, Case{"$-5", 0, 2},
                             Case{"5-", 0, 2},
                             // The digit that would leave the 32-bit range.
                             Case{"2147483648", 0, 10}, Case{"-2147483648", 0, 11}, Case{"99999999999", 0, 10},
                             Case{"$100000000", 0, 10}, Case{"$FFFFFFFF0", 0, 10}));

TEST(NumberSyntaxLongAnswers, NeverFailOutsideTheAnswer) {
  // The longest answers the line reader gives, of every kind: the position stays within 1 to length + 1.
  for (const std::string& answer : {std::string(126, '9'), std::string(126, ' '), std::string(125, ' ') + "-",
                                    "$" + std::string(125, '0'), std::string(126, 'x')}) {
    const run::ParsedNumber parsed = run::ParseNumber(answer);
    // 0 has to be allowed here, because the dollar followed by 125 zeros is a valid number.
    EXPECT_GE(parsed.errorPos, 0);
    EXPECT_LE(parsed.errorPos, static_cast<int>(answer.size()) + 1);
  }
  EXPECT_EQ(run::ParseNumber("$" + std::string(125, '0')).errorPos, 0);
}

}  // namespace
