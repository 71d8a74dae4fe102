// The run-time error stop: the report's exact form, and the checks that lead to it.

#include "platform/runtime/run_error.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/io_result.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "support/console_fixture.h"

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

[[gnu::noinline]] void GuardedRoutine() { GUARD_STACK(); }

TEST(RunChecks, TheStackGuardKnowsTheStackAsTheThreadLibraryDoes) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
  void* lowest = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(pthread_attr_getstack(&attributes, &lowest, &size), 0);
  pthread_attr_destroy(&attributes);
  platform::StartStackGuard();
  EXPECT_EQ(platform::detail::stackLimit, reinterpret_cast<std::uintptr_t>(lowest) + 512 + 1024 + std::uintptr_t{32} * 1024);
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
