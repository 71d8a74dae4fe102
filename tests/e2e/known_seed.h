#pragma once
// The program with its clock frozen, so that its random source starts from a known seed, and the tests
// that seed gives, worked out here from the random formula rather than taken from the program; or with
// a wall clock the test sets while the program runs.

#include <cstdint>
#include <string>
#include <vector>

#include "support/pty_session.h"

namespace e2e {

// 13:45:30.00 in UTC: the seed is (second * 256 + hundredths) << 16 | (hour * 256 + minute).
inline constexpr const char* kFrozenTime = "2026-12-22 13:45:30";
inline constexpr std::uint32_t kKnownSeed = ((30u * 256u + 0u) << 16) | (13u * 256u + 45u);

// `environment` and what freezes the wall clock at kFrozenTime for a program started with it.
test_support::EnvironmentChanges FrozenClockEnvironment(test_support::EnvironmentChanges environment = {});
// `environment` and what sets the wall clock of a program started with it by the line in `settingFile`,
// a setting as the faketime library takes it ("+0" the real time, "-1d" a day behind), read again at
// every look at the clock: a test can step the clock while the program runs.
test_support::EnvironmentChanges SettableClockEnvironment(const std::string& settingFile,
                                                          test_support::EnvironmentChanges environment = {});
// The program's options (see ProgramOptions) with the wall clock frozen at kFrozenTime.
test_support::PtyOptions FrozenClockOptions(test_support::EnvironmentChanges environment = {});

// One test as the screen shows it: two lines of five groups of five digits.
struct NumbersTest {
  std::string firstLine;
  std::string secondLine;
};

// The first `count` tests the known seed gives, in order.
std::vector<NumbersTest> KnownSeedTests(int count);

// What NUMBERS.TXT holds for the first `count` tests: each test's lines with CR LF, then one more CR LF.
std::string KnownSeedFile(int count);

}  // namespace e2e
