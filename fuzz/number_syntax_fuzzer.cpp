// The count prompt's number syntax against a reference written from its rules alone: the answer is
// blanks, an optional sign, then decimal digits up to 2147483647 or "$" and hexadecimal digits of at
// most 32 bits. The reference decides by prefixes (can this much still become a valid answer?), so it
// shares no parsing steps with the program.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "run/number_syntax.h"
#include "support/fuzz_check.h"

namespace {

// The longest answer tried: a text of the program holds at most 255 characters.
constexpr std::size_t kLongestAnswer = 255;

constexpr std::int64_t kLargestDecimal = 2147483647;
constexpr std::int64_t kLargestHexadecimal = 0xFFFFFFFF;

struct Split {
  bool negative = false;
  bool hexadecimal = false;
  std::string_view digits;
};

// Blanks, then at most one sign, then at most one "$"; what follows is meant as digits.
Split SplitAnswer(std::string_view text) {
  Split split;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    split.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (!text.empty() && text.front() == '$') {
    split.hexadecimal = true;
    text.remove_prefix(1);
  }
  split.digits = text;
  return split;
}

std::optional<int> DigitOf(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hexadecimal && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hexadecimal && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The digits' magnitude in a wide integer, or nothing when a character is no digit or the
// magnitude passes what the notation holds.
std::optional<std::int64_t> MagnitudeOf(const Split& split) {
  const std::int64_t base = split.hexadecimal ? 16 : 10;
  const std::int64_t largest = split.hexadecimal ? kLargestHexadecimal : kLargestDecimal;
  std::int64_t magnitude = 0;
  for (char c : split.digits) {
    const std::optional<int> digit = DigitOf(c, split.hexadecimal);
    if (!digit) return std::nullopt;
    magnitude = magnitude * base + *digit;
    if (magnitude > largest) return std::nullopt;
  }
  return magnitude;
}

// Some valid answer begins with `text`.
bool CanStillBecomeValid(std::string_view text) { return MagnitudeOf(SplitAnswer(text)).has_value(); }

struct Reference {
  std::int16_t errorPos = 0;
  std::int32_t value = 0;
};

Reference ReferenceParse(std::string_view answer) {
  const Split split = SplitAnswer(answer);
  const std::optional<std::int64_t> magnitude = MagnitudeOf(split);
  if (magnitude && !split.digits.empty()) {
    const std::int64_t signed_value = split.negative ? -*magnitude : *magnitude;
    // 32-bit two's complement: $FFFFFFFF is -1, and "-" wraps like the program's arithmetic.
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(signed_value) & 0xFFFFFFFFu);
    return {0, static_cast<std::int32_t>(bits)};
  }
  if (magnitude) return {static_cast<std::int16_t>(answer.size() + 1), 0};  // a digit is still needed
  std::size_t fitting = 0;
  while (CanStillBecomeValid(answer.substr(0, fitting + 1))) ++fitting;
  return {static_cast<std::int16_t>(fitting + 1), 0};
}

// The count prompt takes an empty answer (no count) or a number from 0 to 255.
bool AcceptedAtPrompt(std::string_view answer, std::int16_t errorPos, std::int32_t value) {
  return answer.empty() || (errorPos == 0 && value >= 0 && value <= 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLongestAnswer) return -1;  // not an answer the program can hold; keep out of the corpus
  const std::string_view answer(reinterpret_cast<const char*>(data), size);

  const run::ParsedNumber parsed = run::ParseNumber(answer);
  const Reference reference = ReferenceParse(answer);

  FUZZ_CHECK(parsed.errorPos >= 0 && static_cast<std::size_t>(parsed.errorPos) <= size + 1);
  FUZZ_CHECK((parsed.errorPos == 0) == (reference.errorPos == 0));
  FUZZ_CHECK(parsed.errorPos == reference.errorPos);
  FUZZ_CHECK(parsed.value == reference.value);
  if (parsed.errorPos != 0) FUZZ_CHECK(parsed.value == 0);
  FUZZ_CHECK(AcceptedAtPrompt(answer, parsed.errorPos, parsed.value) ==
             AcceptedAtPrompt(answer, reference.errorPos, reference.value));
  return 0;
}
