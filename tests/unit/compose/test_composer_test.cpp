#include "compose/test_composer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/random_source.h"

namespace {

// Where a test's digits, blanks and line ends lie; 'd' marks a digit.
constexpr std::string_view kLayout =
    "ddddd ddddd ddddd ddddd ddddd\r\n"
    "ddddd ddddd ddddd ddddd ddddd\r\n";

// The source's generator, restated here so that the tests do not lean on RandomDraw.
std::uint32_t NextState(std::uint32_t state) { return state * 134775813u + 1u; }

// The digits the next count draws from state give, advancing state past them.
std::string IndependentDigits(std::uint32_t& state, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) {
    state = NextState(state);
    digits += static_cast<char>('0' + (state >> 16) % 10);
  }
  return digits;
}

// The test the draws from state give, laid out as kLayout shows, advancing state past them.
std::string IndependentTest(std::uint32_t& state) {
  std::string expected(kLayout);
  for (char& c : expected) {
    if (c == 'd') c = IndependentDigits(state, 1)[0];
  }
  return expected;
}

TEST(ComposeTest, LaysOutTwoLinesOfFiveGroups) {
  for (std::uint32_t seed = 0; seed < 500; ++seed) {
    platform::SeedRandom(seed * 0x9E3779B9u);
    compose::ComposeTest();
    const std::string_view block = compose::TestBlock.View();
    ASSERT_EQ(block.size(), kLayout.size()) << "seed " << seed;
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
      if (kLayout[i] == 'd') {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(block[i]))) << "seed " << seed << " position " << i + 1;
      } else {
        EXPECT_EQ(block[i], kLayout[i]) << "seed " << seed << " position " << i + 1;
      }
    }
  }
}

TEST(ComposeTest, SameSeedGivesSameTest) {
  platform::SeedRandom(0x0A0B0C0Du);
  compose::ComposeTest();
  const std::string first(compose::TestBlock.View());
  platform::SeedRandom(0x0A0B0C0Du);
  compose::ComposeTest();
  EXPECT_EQ(compose::TestBlock.View(), first);
}

TEST(ComposeGroup, IsTheNextFiveDrawsInOrder) {
  const std::uint32_t seeds[] = {0u, 1u, 0x12345678u, 0xFFFFFFFFu};
  for (std::uint32_t seed : seeds) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uint32_t state = seed;
    platform::SeedRandom(seed);
    for (int group = 0; group < 3; ++group) {
      compose::ComposeGroup();
      EXPECT_EQ(compose::NumberGroup.View(), IndependentDigits(state, 5));
      EXPECT_EQ(platform::RandomState(), state);
    }
  }
}

// Covers the first group after seeding too: it is the first five draws.
TEST(ComposeTest, TakesFiftyDrawsInReadingOrder) {
  const std::uint32_t seeds[] = {0u, 0x27182818u, 0xFFFFFFFFu};
  for (std::uint32_t seed : seeds) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uint32_t state = seed;
    platform::SeedRandom(seed);
    compose::ComposeTest();
    EXPECT_EQ(compose::TestBlock.View(), IndependentTest(state));
    EXPECT_EQ(platform::RandomState(), state);
    EXPECT_EQ(compose::NumberGroup.View(), compose::TestBlock.View().substr(55, 5));  // the last group made
  }
}

TEST(ComposeTest, NextTestWhollyReplacesThePrevious) {
  std::uint32_t state = 0x600DF00Du;
  platform::SeedRandom(state);
  compose::ComposeTest();
  const std::string first(compose::TestBlock.View());
  IndependentTest(state);
  compose::ComposeTest();
  EXPECT_NE(compose::TestBlock.View(), first);
  EXPECT_EQ(compose::TestBlock.View(), IndependentTest(state));
}

}  // namespace
