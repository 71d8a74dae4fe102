/*
 * Fills the two shared texts with random digits: ComposeTest has ComposeGroup replace NumberGroup
 * ten times and copies each group into TestBlock before the next one overwrites it.
 */
#include "compose/test_composer.h"

#include "platform/runtime/run_checks.h"
#include "util/format_number.h"
#include "util/random_between.h"

namespace compose {
namespace {
constexpr int kDigitsPerGroup = 5;
constexpr int kGroupsPerLine = 5;
constexpr int kGroupsPerTest = 10;
}  // namespace

void ComposeGroup() {
  GUARD_STACK();
  NumberGroup.Clear();
  for (int digit = 1; digit <= kDigitsPerGroup; ++digit) {
    NumberGroup.Append(util::FormatNumber(util::RandomBetween(0, 9), 1, ' ').View());
  }
}

void ComposeTest() {
  GUARD_STACK();
  TestBlock.Clear();
  for (int group = 1; group <= kGroupsPerTest; ++group) {
    ComposeGroup();
    TestBlock.Append(NumberGroup.View());
    // Groups 5 and 10 end a line, so a test is 2 * (25 digits + 4 blanks + CR LF) = 62 characters,
    // exactly TestBlock's capacity.
    TestBlock.Append(group % kGroupsPerLine == 0 ? "\r\n" : " ");
  }
}

}  // namespace compose
