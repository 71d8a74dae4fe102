// The frozen clock the known-seed tests rely on: if it ran on, or had hundredths, every test that checks
// digits would fail and point at the program instead.

#include "known_seed.h"

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace e2e {
namespace {

TEST(KnownSeedSelfTest, TheFrozenClockStandsAtTheWholeSecond) {
  test_support::CommandOptions options;
  options.command = {"/bin/sh", "-c", "date '+%F %T.%N'; sleep 0.05; date '+%F %T.%N'"};
  options.environment = FrozenClockEnvironment();
  const test_support::CommandResult result = RunCommand(options);
  ASSERT_EQ(result.status, test_support::ExitStatus::Code(0)) << result.errors;
  const std::string expected = std::string(kFrozenTime) + ".000000000\n";
  EXPECT_EQ(result.output, expected + expected);
}

}  // namespace
}  // namespace e2e
