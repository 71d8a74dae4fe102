// The console around a stop: what it leaves on the terminal before, what it does after a stop of any
// kind, and a frame's timing and failures around a key wait, told in the times the user sees.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/io_result.h"
#include "platform/console/console.h"
#include "platform/screen/escape_sequences.h"
#include "support/console_fixture.h"

namespace {

using namespace std::chrono_literals;
using platform::TerminalSignal;
using test_support::ConsoleFixture;

class ConsoleStops : public ConsoleFixture {
 protected:
  ConsoleStops() {
    platform::TakeIoResult();
    console().ClearScreen();
    console().SetForeground(14);
    console().Write("Title\r\n");
    console().SetForeground(11);
    console().Write("How many tests? 12");
    console().BringUpToDate();
  }
};

TEST_F(ConsoleStops, CtrlZShowsTheScreenAndResetsTheColourBeforeTheStop) {
  terminal().Signal(TerminalSignal::kSuspend).Type("3");
  EXPECT_EQ(console().ReadKey(), '3');
  ASSERT_EQ(terminal().Suspensions(), 1);
  EXPECT_TRUE(terminal().OutputAtSuspension().ends_with("How many tests? 12\x1b[0m"))
      << testing::PrintToString(terminal().OutputAtSuspension());
  EXPECT_EQ(terminal().Resumes(), 1);
  // The shell's prompt is drawn over; the colour of the text comes back with the repaint.
  ExpectTerminalShowsModel();
}

TEST_F(ConsoleStops, AStopFromOutsideIsFollowedByTheProgramsModeAndAFreshScreen) {
  terminal().Signal(TerminalSignal::kContinue).Type("3");
  terminal().ScribbleOnScreen("\r\n[1]+  Stopped   morse-numbers\r\n$ fg\r\n");
  EXPECT_EQ(console().ReadKey(), '3');
  EXPECT_EQ(terminal().Suspensions(), 0);
  EXPECT_EQ(terminal().Resumes(), 1);
  ExpectTerminalShowsModel();
}

// The shell may have left bold (or any attribute) on: the repaint takes every attribute back first.
TEST_F(ConsoleStops, TheRepaintAfterAContinueStartsWithTheColourReset) {
  terminal().Signal(TerminalSignal::kContinue).Type("3");
  terminal().ScribbleOnScreen("\x1b[1m\r\n[1]+  Stopped   morse-numbers\r\n$ fg\r\n");
  const std::size_t sent = terminal().Output().size();
  EXPECT_EQ(console().ReadKey(), '3');
  EXPECT_TRUE(terminal().Output().substr(sent).starts_with(platform::Ecma48Sequences().reset))
      << testing::PrintToString(terminal().Output().substr(sent));
  EXPECT_FALSE(terminal().Screen().Bold(1, 1));
  ExpectTerminalShowsModel();
}

// After the end the terminal is the shell's (the run-time error report may still wait on standard
// output): Ctrl-Z stops the program, and neither its continue nor a resize sends anything.
TEST_F(ConsoleStops, AFinishedConsoleStopsButTakesNothingBack) {
  console().Finish();
  ASSERT_TRUE(terminal().Restored());
  const std::string sent = terminal().Output();
  terminal().Signal(TerminalSignal::kSuspend).Signal(TerminalSignal::kContinue).Resized(100, 30);
  console().ActOnSignals();
  EXPECT_EQ(terminal().Suspensions(), 1);
  EXPECT_EQ(terminal().Resumes(), 0);
  EXPECT_EQ(terminal().Output(), sent);
}

TEST_F(ConsoleStops, TheBreakAfterTheEndEndsTheRunWithNothingMoreSent) {
  EXPECT_EXIT(
      {
        console().Finish();
        terminal().Signal(TerminalSignal::kBreak);
        static test_support::FakeTerminal* seen = &terminal();
        static std::size_t sent = 0;
        sent = terminal().Output().size();
        std::atexit([] { std::fprintf(stderr, "[more sent: %zu]\n", seen->Output().size() - sent); });
        console().ActOnSignals();
      },
      testing::ExitedWithCode(255), "^\\[more sent: 0\\]\n$");
}

TEST_F(ConsoleStops, AModeThatCannotBeSetAgainEndsTheRunWithNothingMoreSent) {
  EXPECT_EXIT(
      {
        console().Write(" held in the model");
        terminal().FailResumeWith(EIO);
        terminal().Signal(TerminalSignal::kContinue).Type("3");
        static test_support::FakeTerminal* seen = &terminal();
        static std::size_t sent = 0;
        sent = terminal().Output().size();
        std::atexit([] { std::fprintf(stderr, "[more sent: %zu]\n", seen->Output().size() - sent); });
        console().ReadKey();
      },
      testing::ExitedWithCode(1), "mode lost: " + std::to_string(EIO) + "\n\\[more sent: 0\\]");
}

TEST_F(ConsoleStops, AStatementShowsWhenSixteenMillisecondsHavePassedNotBefore) {
  const int writes = terminal().WriteCalls();
  terminal().Elapse(15ms);
  console().Write("3");
  EXPECT_EQ(console().EndStatement(), 0);
  EXPECT_EQ(terminal().WriteCalls(), writes) << "15 ms after the last frame";
  terminal().Elapse(1ms);
  console().Write("4");
  EXPECT_EQ(console().EndStatement(), 0);
  EXPECT_EQ(terminal().WriteCalls(), writes + 1) << "16 ms after the last frame";
  EXPECT_TRUE(terminal().Output().ends_with("34"));
}

TEST_F(ConsoleStops, AFrameThatFailsBeforeAKeyWaitIsTheKeyReadsIoCodeAndTheKeyStillComes) {
  terminal().FailWritesWith(EIO);
  console().Write("5");
  terminal().Type("\r");
  EXPECT_EQ(console().ReadKey(), 13);
  EXPECT_EQ(platform::TakeIoResult(), EIO);
}

TEST_F(ConsoleStops, AWaitThatFailsEndsTheRunAsATerminalThatHasGone) {
  EXPECT_EXIT(
      {
        terminal().WaitFails(ENOMEM);
        console().ReadKey();
      },
      testing::ExitedWithCode(1), "terminal gone: " + std::to_string(ENOMEM));
}

}  // namespace
