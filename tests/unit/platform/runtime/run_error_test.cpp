// The run-time error stop: the report's exact form, and the checks that lead to it.

#include "platform/runtime/run_error.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/base/io_result.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "support/console_fixture.h"
#include "support/injected_calls.h"

namespace {

TEST(RunErrorReport, IsTheNumberInThreeDigitsAndThePlaceInUpperCaseHex) {
  EXPECT_EQ(platform::RunErrorReport(101, 0x0001ABCDu).View(), "Runtime error 101 at 0001:ABCD.\r\n");
  EXPECT_EQ(platform::RunErrorReport(5, 0x12345678u).View(), "Runtime error 005 at 1234:5678.\r\n");
  EXPECT_EQ(platform::RunErrorReport(202, 0).View(), "Runtime error 202 at 0000:0000.\r\n");
}

TEST(IoResult, RecordsDiskFullAs101AndIsClearedWhenRead) {
  EXPECT_EQ(platform::IoCodeFor(ENOSPC), 101);
  EXPECT_EQ(platform::IoCodeFor(EDQUOT), 101);
  EXPECT_EQ(platform::IoCodeFor(EFBIG), 101);
  EXPECT_EQ(platform::IoCodeFor(EACCES), 13);
  platform::RecordIoError(13);
  platform::RecordIoError(2);  // the first failure is the one that counts
  EXPECT_TRUE(platform::IoErrorPending());
  EXPECT_EQ(platform::TakeIoResult(), 13);
  EXPECT_EQ(platform::TakeIoResult(), 0);
}

// The report goes to standard output; death tests read standard error, so the child joins the two.
void JoinOutputToErrors() { ::dup2(STDERR_FILENO, STDOUT_FILENO); }

[[gnu::noinline]] std::uint8_t StoreIntoByte(int value) { return platform::RangeChecked<std::uint8_t>(value); }

TEST(RunChecksDeathTest, AValueOutsideItsRangeStopsWithError201) {
  EXPECT_EQ(StoreIntoByte(255), 255);
  EXPECT_EXIT(
      {
        JoinOutputToErrors();
        StoreIntoByte(256);
      },
      testing::ExitedWithCode(201), "^Runtime error 201 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");
}

TEST(RunChecksDeathTest, TheReportIsWrittenWholeThoughSignalsCutItsWritesShort) {
  EXPECT_EXIT(
      {
        JoinOutputToErrors();
        static test_support::InjectedCalls calls(STDOUT_FILENO);
        calls.Fail(test_support::Call::kWrite, EINTR).Shorten(3).Fail(test_support::Call::kWrite, EINTR).Shorten(10);
        StoreIntoByte(300);
      },
      testing::ExitedWithCode(201), "^Runtime error 201 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");
}

[[gnu::noinline]] void GuardedRoutine() { GUARD_STACK(); }

// The lowest frame a descent reached, and the stack's lowest address as the thread library knows it.
std::uintptr_t deepestFrame = UINTPTR_MAX;
std::uintptr_t stackEnd = 0;

// Goes down until the guard stops it (the bound only ends a test whose guard never fires).
[[gnu::noinline]] int Descend(int depth) {
  GUARD_STACK();
  volatile char locals[1024];
  locals[0] = static_cast<char>(depth);
  deepestFrame = std::min(deepestFrame, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
  return depth < 1'000'000 ? Descend(depth + 1) + locals[0] : 0;
}

TEST(RunChecksDeathTest, ARecursionStopsWith202WhileTheStackStillHasRoomAndNotLongBefore) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
  void* lowest = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(pthread_attr_getstack(&attributes, &lowest, &size), 0);
  pthread_attr_destroy(&attributes);
  stackEnd = reinterpret_cast<std::uintptr_t>(lowest);
  // A real overflow would end the process with SIGSEGV; the guard ends it first, with the room that
  // the libraries need still free, and without giving away more than a few pages of the stack.
  EXPECT_EXIT(
      {
        JoinOutputToErrors();
        platform::StartStackGuard();
        std::atexit([] {
          const std::uintptr_t left = deepestFrame - stackEnd;
          std::fprintf(stderr, "[room left: %s]",
                       left >= std::uintptr_t{32} * 1024 && left <= std::uintptr_t{64} * 1024 ? "as kept" : "wrong");
        });
        Descend(0);
      },
      testing::ExitedWithCode(202), "^Runtime error 202 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n\\[room left: as kept\\]$");
}

TEST(RunChecksDeathTest, ARoutineWithTooLittleStackStopsWithError202) {
  GuardedRoutine();  // with the stack the program really has, nothing happens
  EXPECT_EXIT(
      {
        JoinOutputToErrors();
        platform::detail::stackLimit = UINTPTR_MAX;
        GuardedRoutine();
      },
      testing::ExitedWithCode(202), "^Runtime error 202 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");
}

class WriteStatementDeathTest : public test_support::ConsoleFixture {};

TEST_F(WriteStatementDeathTest, AFailedConsoleWriteStopsWithItsErrorAfterWhatTheConsoleHeld) {
  EXPECT_EXIT(
      {
        JoinOutputToErrors();
        terminal().FailWritesWith(EIO);
        terminal().Elapse(platform::kFrame);  // this statement brings the terminal up to date
        platform::Write("text");
      },
      testing::ExitedWithCode(5), "Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");
}

TEST_F(WriteStatementDeathTest, WritesTextsCharactersAndNumbersAsOneStatement) {
  terminal().Elapse(platform::kFrame);
  platform::Write("Writing test ", std::uint8_t{42}, ' ', -7, platform::Text<5>("abcde"));
  terminal().Elapse(platform::kFrame);
  platform::WriteLn();
  EXPECT_EQ(screen().Row(1), "Writing test 42 -7abcde");
  EXPECT_EQ(console().WhereRow(), 2);
  EXPECT_EQ(terminal().WriteCalls(), 2);
}

}  // namespace
