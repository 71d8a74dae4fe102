// Ctrl-Z in a wait that looks at nothing of the program's: the process stops in the signal's handler
// with the terminal put back, and the continue comes to the console as after any other stop. Outside
// such a wait, Ctrl-Z is only noted for the console. Run in a child process that the test stops and
// continues, on a pseudo-terminal of its own.

#include "platform/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/terminal/terminal_mode.h"

namespace {

using platform::TerminalSignal;

struct Child {
  pid_t pid = -1;
  int master = -1;
};

// A child in a process group of its own (a stop is not thrown away there), its terminal in the
// program's mode, that sends itself Ctrl-Z's signal and exits with 0 when the console then gets
// `expected` from the handlers.
Child StartChild(bool stopAtOnce, TerminalSignal expected) {
  Child child;
  int slave = -1;
  if (openpty(&child.master, &slave, nullptr, nullptr, nullptr) != 0) return child;
  child.pid = fork();
  if (child.pid != 0) {
    close(slave);
    return child;
  }
  setpgid(0, 0);
  if (platform::SaveTerminalMode(slave) != 0 || platform::EnterRawMode() != 0) _exit(2);
  platform::KeepColourResetForHandlers("\x1b[0m");
  if (platform::InstallTerminalSignals() != 0) _exit(3);
  platform::StopAtOnceAtCtrlZ(stopAtOnce);
  kill(getpid(), SIGTSTP);
  _exit(platform::TakeTerminalSignal() == expected ? 0 : 1);
}

bool Canonical(int master) {
  termios mode{};
  return tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
}

TEST(TerminalSignals, CtrlZInAWaitThatLooksAtNothingStopsInTheHandlerWithTheTerminalPutBack) {
  const Child child = StartChild(true, TerminalSignal::kContinue);
  ASSERT_GT(child.pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, WUNTRACED), child.pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  EXPECT_TRUE(Canonical(child.master)) << "the shell gets its terminal as it was";
  char shown[16] = {};
  EXPECT_EQ(read(child.master, shown, sizeof shown), 4);
  EXPECT_STREQ(shown, "\x1b[0m");
  ASSERT_EQ(kill(child.pid, SIGCONT), 0);
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the console is told of the continue";
  close(child.master);
}

TEST(TerminalSignals, CtrlZElsewhereIsNotedForTheConsoleAndStopsNothing) {
  const Child child = StartChild(false, TerminalSignal::kSuspend);
  ASSERT_GT(child.pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, WUNTRACED), child.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(Canonical(child.master)) << "the terminal is left to the console";
  close(child.master);
}

}  // namespace
