// The bound on the print server's silence, on a clock of the test's own: only time without progress
// counts, and a stop of the program counts for next to nothing.

#include "platform/printing/server/silence_bound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;
using platform::SilenceBound;

constexpr auto kLimit = 2000ms;
constexpr auto kSlice = 10ms;  // how often a wait looks

class SilenceBoundTest : public testing::Test {
 protected:
  SilenceBoundTest() { bound_.Start(now_, kLimit); }
  // Looks every slice for `span`; whether the bound still waits at the end.
  bool WaitFor(SilenceBound::Clock::duration span, std::optional<int> unsent = std::nullopt) {
    bool waiting = true;
    for (auto waited = SilenceBound::Clock::duration{}; waited < span && waiting; waited += kSlice) {
      now_ += kSlice;
      waiting = bound_.Look(now_, unsent);
    }
    return waiting;
  }

  SilenceBound::Clock::time_point now_;  // the epoch
  SilenceBound bound_;
};

TEST_F(SilenceBoundTest, GivesUpAfterTheLimitOfSilenceAndNotBefore) {
  EXPECT_TRUE(WaitFor(kLimit - kSlice, 4096));
  EXPECT_FALSE(WaitFor(kSlice, 4096)) << "bytes that do not move are no progress";
}

TEST_F(SilenceBoundTest, BytesLeavingTheSocketStartTheSilenceAgain) {
  // A slow link: 64 bytes leave every 1.5 s, so the server is never silent for 2 s.
  for (int unsent = 16320; unsent > 0; unsent -= 64) {
    ASSERT_TRUE(WaitFor(1500ms, unsent)) << unsent << " bytes unsent";
  }
  EXPECT_TRUE(WaitFor(kLimit, 0)) << "the last bytes left at its first look";
  EXPECT_FALSE(WaitFor(kSlice, 0));
}

TEST_F(SilenceBoundTest, TimeTheProgramWasStoppedIsNotTheServers) {
  EXPECT_TRUE(WaitFor(1500ms));
  now_ += 2500ms;  // stopped between two looks (SIGSTOP)
  EXPECT_TRUE(bound_.Look(now_, std::nullopt));
  EXPECT_TRUE(WaitFor(kLimit - 1500ms - SilenceBound::kLongestLook - kSlice));
  EXPECT_FALSE(WaitFor(2 * kSlice));
}

TEST_F(SilenceBoundTest, AResumeAfterCtrlZCountsNothingOfTheStop) {
  EXPECT_TRUE(WaitFor(1900ms));
  now_ += 60s;
  bound_.Resumed(now_);
  EXPECT_TRUE(WaitFor(90ms));
  bound_.Start(now_, kLimit);
  EXPECT_TRUE(WaitFor(kLimit - kSlice)) << "a new exchange starts its own count";
}

// Ctrl-Z and fg again and again within one wait on a late server: each stop counts nothing, and the
// silence between them adds up only to what the server was really silent.
TEST_F(SilenceBoundTest, SeveralStopsInOneWaitDoNotAddUp) {
  for (int stop = 0; stop < 10; ++stop) {
    ASSERT_TRUE(WaitFor(150ms)) << "stop " << stop;
    now_ += 30s;
    bound_.Resumed(now_);
  }
  EXPECT_TRUE(WaitFor(kLimit - 1500ms - kSlice)) << "1.5 s of silence before";
  EXPECT_FALSE(WaitFor(2 * kSlice));
}

}  // namespace
