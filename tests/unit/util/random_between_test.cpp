/*
 * Checks RandomBetween against results worked out here from a known seed. The generator's state is
 * shared, so each test seeds it before drawing. Apart from the digit test, they also compare the
 * state afterwards, which pins every call to exactly one generator step.
 */
#include "util/random_between.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/runtime/random_source.h"

namespace {

// The source's generator, restated here so that the tests do not lean on RandomDraw.
std::uint32_t NextState(std::uint32_t state) { return state * 134775813u + 1u; }

struct RangeCase {
  std::uint16_t low;
  std::uint16_t high;
};

TEST(RandomBetween, IsLowPlusOneDrawBelowTheSpan) {
  const RangeCase cases[] = {{0, 9},
                             {1, 6},
                             {100, 200},
                             {0, 1},
                             {0, 65534},
                             {65000, 65535},
                             // Reversed ranges: the span and the sum both wrap modulo 65536.
                             {10, 3},
                             {60000, 100},
                             {65535, 0}};
  const std::uint32_t seeds[] = {0u, 1u, 0x12345678u, 0x89ABCDEFu, 0xFFFFFFFFu, 0x0C1E2A3Bu};
  for (const RangeCase& c : cases) {
    for (std::uint32_t seed : seeds) {
      SCOPED_TRACE(testing::Message() << "range " << c.low << ".." << c.high << " seed " << seed);
      const std::uint32_t next = NextState(seed);
      // The subtraction runs in int and may go negative; the cast wraps it. For 65535..0 it gives
      // -65534, which becomes a span of 2.
      const auto span = static_cast<std::uint16_t>(c.high - c.low + 1);
      // The draw is the state's upper 16 bits. Seed 1 gives 0x08088406, so the draw is 2056, and
      // 1..6 yields 1 + 2056 % 6 = 5. No range listed here may have a span of 0, since % would
      // divide by zero.
      const auto expected = static_cast<std::uint16_t>(c.low + (next >> 16) % span);
      platform::SeedRandom(seed);
      EXPECT_EQ(util::RandomBetween(c.low, c.high), expected);
      EXPECT_EQ(platform::RandomState(), next);
    }
  }
}

TEST(RandomBetween, DigitRangeYieldsEveryDigitAndNothingElse) {
  platform::SeedRandom(0x2468ACE0u);
  bool seen[10] = {};
  for (int i = 0; i < 1000; ++i) {
    const std::uint16_t digit = util::RandomBetween(0, 9);
    // Must be fatal, because digit indexes seen on the next line.
    ASSERT_LE(digit, 9);
    seen[digit] = true;
  }
  for (int digit = 0; digit <= 9; ++digit) EXPECT_TRUE(seen[digit]) << digit;
}

TEST(RandomBetween, SingleValueRangeStillTakesOneStep) {
  std::uint32_t state = 0xDEADBEEFu;
  platform::SeedRandom(state);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(util::RandomBetween(5, 5), 5);
    state = NextState(state);
    EXPECT_EQ(platform::RandomState(), state);
  }
}

TEST(RandomBetween, FullRangeSpanWrapsToZeroAndYieldsLow) {
  // In each pair high - low + 1 is 0 or 65536, so the 16-bit span is 0.
  const RangeCase cases[] = {{0, 65535}, {1, 0}, {300, 299}, {65535, 65534}};
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.low << ".." << c.high);
    const std::uint32_t seed = 0x13579BDFu;
    platform::SeedRandom(seed);
    EXPECT_EQ(util::RandomBetween(c.low, c.high), c.low);
    EXPECT_EQ(platform::RandomState(), NextState(seed));
  }
}

}  // namespace
