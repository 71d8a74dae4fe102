// The controlling terminal as the console uses it, on a pseudo-terminal that a child process takes as
// its own, with faults injected into its calls: a read never blocks, a read or wait that a signal or an
// empty terminal cuts short goes back to the wait, a write without room waits and goes on, a signal that
// came before a wait ends it.

#include "platform/terminal/tty_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_signals.h"
#include "support/injected_calls.h"

namespace {

using platform::TtyTerminal;
using platform::WaitResult;
using test_support::Call;
using test_support::InjectedCalls;

int failures = 0;
void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "failed: %s\n", what);
  ++failures;
}

// Runs `checks` in a child that has the pseudo-terminal as its controlling terminal, so that the
// program's /dev/tty is it; `master` is the keyboard and screen side.
template <class Checks>
void InOwnTerminal(Checks checks) {
  EXPECT_EXIT(
      {
        alarm(10);  // a read that blocks ends the child instead of the test's time
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || setsid() < 0) std::exit(2);
        close(slave);
        char name[64];
        ptsname_r(master, name, sizeof name);
        slave = open(name, O_RDWR);  // the first terminal a session leader opens becomes its own
        std::string failure;
        std::optional<TtyTerminal> terminal = TtyTerminal::Open(failure);
        if (!terminal || platform::EnterRawMode() != 0) std::exit(3);
        checks(*terminal, master);
        std::exit(failures == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(TtyTerminalDeathTest, AReadThatFindsNothingOrIsCutShortGivesNoBytesAtOnce) {
  InOwnTerminal([](TtyTerminal& terminal, int master) {
    std::uint8_t bytes[16];
    // Nothing typed, as when Ctrl-C emptied what the wait saw: the read must not wait for the next key.
    const platform::ReadResult empty = terminal.Read(bytes);
    Check(empty.count == 0 && !empty.ended, "a read of an empty terminal returns at once with nothing");
    Check(write(master, "5", 1) == 1, "typed");
    Check(terminal.Wait(std::chrono::seconds(5)) == WaitResult::kInput, "the wait sees the key");
    {
      InjectedCalls calls(terminal.Fd());
      calls.Fail(Call::kRead, EINTR);
      const platform::ReadResult cut = terminal.Read(bytes);
      Check(cut.count == 0 && !cut.ended, "a read a signal cuts short gives nothing and does not end");
    }
    const platform::ReadResult read = terminal.Read(bytes);
    Check(read.count == 1 && bytes[0] == '5', "the key read after");
  });
}

TEST(TtyTerminalDeathTest, AWaitThatASignalCutsShortIsASignalAndOneThatFailsIsAFailure) {
  InOwnTerminal([](TtyTerminal& terminal, int) {
    InjectedCalls calls(terminal.Fd());
    calls.Fail(Call::kPoll, EINTR).Fail(Call::kPoll, ENOMEM);
    Check(terminal.Wait(std::nullopt) == WaitResult::kSignal, "EINTR is a signal");
    Check(terminal.Wait(std::nullopt) == WaitResult::kFailed && errno == ENOMEM, "ENOMEM is a failure");
  });
}

// The signal pipe is watched with the keys: a signal that came just before the wait ends it at once, and
// a readable pipe is a signal, never a key, even with a key waiting too.
TEST(TtyTerminalDeathTest, ASignalThatCameBeforeTheWaitEndsItAtOnceAndIsNoKey) {
  InOwnTerminal([](TtyTerminal& terminal, int master) {
    Check(platform::InstallTerminalSignals() == 0, "the signals installed");
    raise(SIGWINCH);
    Check(terminal.Wait(std::nullopt) == WaitResult::kSignal, "a signal before a wait without a limit ends it");
    Check(terminal.TakeSignal() == platform::TerminalSignal::kResize, "the signal taken");
    Check(terminal.Wait(std::chrono::milliseconds(0)) == WaitResult::kTimeout, "the pipe emptied");
    Check(write(master, "5", 1) == 1, "typed");
    raise(SIGWINCH);
    Check(terminal.Wait(std::nullopt) == WaitResult::kSignal, "the signal before the key");
    Check(terminal.TakeSignal() == platform::TerminalSignal::kResize, "taken again");
    Check(terminal.Wait(std::nullopt) == WaitResult::kInput, "then the key");
  });
}

TEST(TtyTerminalDeathTest, AWriteWithoutRoomOrCutShortSendsEveryByte) {
  InOwnTerminal([](TtyTerminal& terminal, int master) {
    {
      InjectedCalls calls(terminal.Fd());
      calls.Fail(Call::kWrite, EAGAIN).Shorten(4).Fail(Call::kWrite, EINTR);
      Check(terminal.Write("How many tests? ") == 0, "the write succeeds");
      Check(calls.Calls(Call::kPoll) == 1, "the terminal without room is waited for");
    }
    char shown[64] = {};
    std::size_t got = 0;
    while (got < 16) {
      const ssize_t count = read(master, shown + got, sizeof shown - got);
      if (count <= 0) break;
      got += static_cast<std::size_t>(count);
    }
    Check(std::string(shown, got) == "How many tests? ", "every byte in order");
    {
      InjectedCalls calls(terminal.Fd());
      calls.Fail(Call::kWrite, EIO);
      Check(terminal.Write("x") == EIO, "a failure is its errno");
    }
  });
}

}  // namespace
