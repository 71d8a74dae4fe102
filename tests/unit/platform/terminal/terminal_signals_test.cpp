// Ctrl-Z and the other signals as the kernel delivers them, in child processes on pseudo-terminals of
// their own: the stop and its continue, a stop that a continue answered before it was made or while the
// terminal was given back, one the kernel throws away, Ctrl-Z where no stop can happen, and a fatal signal while the
// terminal takes no output. What a child's terminal shows is read back up to a mark the test writes after the child
// ended.

#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/system/system_calls.h"
#include "platform/terminal/terminal_mode.h"

namespace {

using platform::TerminalSignal;

// Where the child stands in its session.
enum class Place {
  kOwnGroup,           // a job of its own that a shell of the session started: a stop is kept
  kSessionsOwnCommand  // a session of its own, as `tmux new` or `ssh -t` start a command: no stop can happen
};

class Child {
 public:
  // Runs `body` in a child that has its terminal in the program's mode and the program's signals
  // installed; the child's exit code is what `body` returns. `ignoreCtrlZ`: started with SIGTSTP ignored.
  template <class Body>
  Child(Place place, Body body, bool ignoreCtrlZ = false) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    pid_ = fork();
    if (pid_ != 0) return;
    if ((place == Place::kOwnGroup ? setpgid(0, 0) : setsid()) < 0) _exit(2);
    fcntl(slave_, F_SETFL, O_NONBLOCK);  // as the program opens its terminal
    if (ignoreCtrlZ) signal(SIGTSTP, SIG_IGN);
    if (platform::SaveTerminalMode(slave_) != 0 || platform::EnterRawMode() != 0) _exit(2);
    platform::KeepColourResetForHandlers("\x1b[0m");
    if (platform::InstallTerminalSignals() != 0) _exit(3);
    _exit(body(slave_));
  }
  ~Child() {
    close(master_);
    close(slave_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  int Master() const { return master_; }

  // The terminal's mode as the child left it.
  bool Canonical() const {
    termios mode{};
    return tcgetattr(slave_, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
  }
  // Everything the child wrote to its terminal so far: read up to a mark written after it.
  std::string Shown() const {
    termios mode{};
    tcgetattr(slave_, &mode);
    termios raw = mode;
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);  // the mark and what came before it unchanged
    tcflow(slave_, TCOON);
    EXPECT_EQ(write(slave_, "|", 1), 1);
    std::string shown;
    char byte = 0;
    while (read(master_, &byte, 1) == 1 && byte != '|') shown += byte;
    tcsetattr(slave_, TCSANOW, &mode);
    return shown;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
};

// How the child stands once it has stopped or ended, within a bound that only catches a child that hangs.
int StatusOf(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid, &status, WUNTRACED | WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the child hangs";
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status;
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(TerminalSignals, CtrlZStopsWithTheTerminalPutBackAndTheContinueComesToTheConsole) {
  struct Case {
    const char* what;
    bool inHandler;
  };
  const Case cases[] = {
      {"the console's stop, after it has reset the colour itself", false},
      {"in a wait that looks at nothing of the program's: the handler stops", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Child child(Place::kOwnGroup, [inHandler = c.inHandler](int) {
      platform::StopAtOnceAtCtrlZ(inHandler);
      kill(getpid(), SIGTSTP);
      if (!inHandler) {
        if (platform::TakeTerminalSignal() != TerminalSignal::kSuspend) return 1;
        platform::StopAsSuspended();
      }
      return platform::TakeTerminalSignal() == TerminalSignal::kContinue ? 0 : 1;
    });
    ASSERT_GT(child.Pid(), 0);
    int status = StatusOf(child.Pid());
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    EXPECT_TRUE(child.Canonical()) << "the shell gets its terminal as it was";
    EXPECT_EQ(child.Shown(), c.inHandler ? "\x1b[0m" : "");
    ASSERT_EQ(kill(child.Pid(), SIGCONT), 0);
    status = StatusOf(child.Pid());
    EXPECT_TRUE(ExitedWith(status, 0)) << "the console is told of the continue; status " << status;
  }
}

TEST(TerminalSignals, CtrlZElsewhereIsNotedForTheConsoleAndStopsNothing) {
  const Child child(Place::kOwnGroup, [](int) {
    kill(getpid(), SIGTSTP);
    return platform::TakeTerminalSignal() == TerminalSignal::kSuspend ? 0 : 1;
  });
  ASSERT_GT(child.Pid(), 0);
  const int status = StatusOf(child.Pid());
  EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
  EXPECT_FALSE(child.Canonical()) << "the terminal is left to the console";
}

// The program as a session's own command, or started with SIGTSTP ignored: the terminal keeps the
// program's mode, nothing is written, nothing stops, and the console hears of nothing.
TEST(TerminalSignals, CtrlZWhereNoStopCanHappenIsNothingAtAll) {
  struct Case {
    const char* what;
    Place place;
    bool ignored;
    bool inHandler;
  };
  const Case cases[] = {
      {"the session's command", Place::kSessionsOwnCommand, false, false},
      {"the session's command, in a wait that looks at nothing", Place::kSessionsOwnCommand, false, true},
      {"ignored at start", Place::kOwnGroup, true, false},
      {"ignored at start, in a wait that looks at nothing", Place::kOwnGroup, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Child child(
        c.place,
        [inHandler = c.inHandler, ignored = c.ignored](int) {
          platform::StopAtOnceAtCtrlZ(inHandler);
          struct sigaction installed = {};
          sigaction(SIGTSTP, nullptr, &installed);
          if (ignored && installed.sa_handler != SIG_IGN) return 4;  // it stays ignored
          kill(getpid(), SIGTSTP);
          return platform::TakeTerminalSignal() == TerminalSignal::kNone ? 0 : 1;
        },
        c.ignored);
    ASSERT_GT(child.Pid(), 0);
    const int status = StatusOf(child.Pid());
    EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
    EXPECT_FALSE(child.Canonical());
    EXPECT_EQ(child.Shown(), "");
  }
}

// The shell continued the job (the wrapper that runs the program stopped at Ctrl-Z first) before the
// program came to stop itself: it stops no more, and keeps its terminal as it is.
TEST(TerminalSignals, AContinueThatAnsweredCtrlZBeforeTheStopLeavesTheProgramRunning) {
  const Child child(Place::kOwnGroup, [](int) {
    kill(getpid(), SIGTSTP);
    kill(getpid(), SIGCONT);
    if (platform::TakeTerminalSignal() != TerminalSignal::kSuspend) return 1;
    platform::StopAsSuspended();
    return platform::TakeTerminalSignal() == TerminalSignal::kContinue ? 0 : 2;
  });
  ASSERT_GT(child.Pid(), 0);
  const int status = StatusOf(child.Pid());
  if (WIFSTOPPED(status)) kill(child.Pid(), SIGKILL);
  EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
  EXPECT_FALSE(child.Canonical()) << "nothing was given up";
}

// The change of mode held up (SIGTTOU) because the shell took the terminal just then, until its fg: the
// continue that comes during the change answers the stop, which is made no more.
TEST(TerminalSignals, AContinueThatComesWhileTheRestoreIsHeldAnswersTheStop) {
  const Child child(Place::kOwnGroup, [](int) {
    kill(getpid(), SIGTSTP);
    if (platform::TakeTerminalSignal() != TerminalSignal::kSuspend) return 1;
    static platform::SystemCalls system;
    system = platform::Calls();
    platform::SystemCalls held = system;
    held.tcsetattr = [](int fd, int when, const termios* mode) {
      kill(getpid(), SIGCONT);  // the shell's fg, while the change waited
      return system.tcsetattr(fd, when, mode);
    };
    platform::ReplaceSystemCalls(held);
    platform::StopAsSuspended();
    platform::ReplaceSystemCalls(system);
    return platform::TakeTerminalSignal() == TerminalSignal::kContinue ? 0 : 2;
  });
  ASSERT_GT(child.Pid(), 0);
  const int status = StatusOf(child.Pid());
  if (WIFSTOPPED(status)) kill(child.Pid(), SIGKILL);
  EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
  EXPECT_TRUE(child.Canonical()) << "the change was made";
}

// A shell of the session, its job the program: the shell gives the program the terminal, takes it back
// and sets its own mode (as it does when a script in the job stops at Ctrl-Z first), then Ctrl-Z's
// signal reaches the program. Runs as the shell, in a session of its own; its exit code says which
// check failed. With `fgFirst`, the shell gives the terminal back to the program before the program
// acts on Ctrl-Z, as its fg does, and the continue that follows is lost (the kernel takes away a
// continue that comes just as the program makes its own stop).
int ShellWithTheProgramAsItsJob(int slave, bool fgFirst) {
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) return 2;
  signal(SIGTTOU, SIG_IGN);  // as a job-control shell, which moves the terminal between its jobs
  int go[2];
  int ready[2];
  if (pipe(go) != 0 || pipe(ready) != 0) return 2;
  const pid_t program = fork();
  char byte = 0;
  if (program == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_DFL);
    if (read(go[0], &byte, 1) != 1) _exit(2);  // in the foreground
    fcntl(slave, F_SETFL, O_NONBLOCK);
    if (platform::SaveTerminalMode(slave) != 0 || platform::EnterRawMode() != 0) _exit(2);
    if (platform::InstallTerminalSignals() != 0) _exit(3);
    if (write(ready[1], "", 1) != 1) _exit(2);
    pollfd signalCame{platform::SignalWakeFd(), POLLIN, 0};
    while (poll(&signalCame, 1, 10'000) < 0) {
    }
    if (platform::TakeTerminalSignal() != TerminalSignal::kSuspend) _exit(4);
    if (write(ready[1], "", 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);  // then the console acts on it
    platform::StopAsSuspended();
    _exit(platform::TakeTerminalSignal() == TerminalSignal::kContinue ? 0 : 5);
  }
  setpgid(program, program);
  if (tcsetpgrp(slave, program) != 0 || write(go[1], "", 1) != 1 || read(ready[0], &byte, 1) != 1) return 2;
  termios own{};
  if (tcsetpgrp(slave, getpgrp()) != 0 || tcgetattr(slave, &own) != 0) return 2;
  own.c_lflag |= ICANON | ECHO;
  own.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);  // the shell's own, neither the program's nor as found
  if (tcsetattr(slave, TCSANOW, &own) != 0) return 2;
  kill(program, SIGTSTP);
  if (read(ready[0], &byte, 1) != 1) return 2;  // Ctrl-Z noted, while the shell has the terminal
  if (fgFirst && tcsetpgrp(slave, program) != 0) return 2;
  if (write(go[1], "", 1) != 1) return 2;
  int status = 0;
  waitpid(program, &status, WUNTRACED);
  if (fgFirst) {
    if (WIFSTOPPED(status)) kill(program, SIGKILL);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 13;
  }
  if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGTSTP) {
    kill(program, SIGKILL);
    return 10;
  }
  termios now{};
  if (tcgetattr(slave, &now) != 0 || now.c_lflag != own.c_lflag) return 11;
  tcsetpgrp(slave, program);
  kill(program, SIGCONT);
  waitpid(program, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 12;
}

// The program leaves the shell's terminal alone and stops for Ctrl-Z (a change of the mode would have
// been held by SIGTTOU instead); the shell's fg brings it back. Where the shell's fg has given the
// terminal back already, the program stops no more, though no continue reached it.
TEST(TerminalSignals, CtrlZAfterTheShellTookTheTerminalLeavesItToTheShell) {
  for (const bool fgFirst : {false, true}) {
    SCOPED_TRACE(fgFirst ? "the terminal given back, its continue lost" : "the shell has the terminal");
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) _exit(ShellWithTheProgramAsItsJob(slave, fgFirst));
    const int status = StatusOf(shell);
    EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
    close(master);
    close(slave);
  }
}

// A process group whose parent shell has gone: the kernel throws its stop away, and the program takes
// that as a continue, so that the console takes back the terminal it gave up. The program's parent is
// in its group (a script that runs it), which leaves the decision to the kernel.
TEST(TerminalSignals, AStopThatTheKernelThrowsAwayIsNotedAsAContinue) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const pid_t shell = fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    int gone[2];
    if (pipe(gone) != 0) _exit(2);
    const pid_t script = fork();
    if (script == 0) {
      setpgid(0, 0);
      char byte;
      if (read(gone[0], &byte, 1) != 1) _exit(2);  // once its parent has left the session
      const pid_t program = fork();
      if (program == 0) {
        fcntl(slave, F_SETFL, O_NONBLOCK);
        if (platform::SaveTerminalMode(slave) != 0 || platform::EnterRawMode() != 0) _exit(2);
        if (platform::InstallTerminalSignals() != 0) _exit(3);
        kill(getpid(), SIGTSTP);
        if (platform::TakeTerminalSignal() != TerminalSignal::kSuspend) _exit(4);
        platform::StopAsSuspended();
        _exit(platform::TakeTerminalSignal() == TerminalSignal::kContinue ? 0 : 5);
      }
      int status = 0;
      waitpid(program, &status, WUNTRACED);
      if (WIFSTOPPED(status)) kill(program, SIGKILL);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 6);
    }
    if (setsid() < 0) _exit(2);
    [[maybe_unused]] const ssize_t told = write(gone[1], "", 1);
    int status = 0;
    waitpid(script, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 7);
  }
  const int status = StatusOf(shell);
  EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
  termios mode{};
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  EXPECT_NE(mode.c_lflag & ICANON, 0u) << "the terminal was given up for the stop";
  close(master);
  close(slave);
}

// Flow stopped, as a stuck link or another program's tcflow leaves it: the handler's colour reset is
// lost rather than waited for, the mode is put back, and the signal ends the process.
TEST(TerminalSignals, AFatalSignalEndsTheProcessWhileTheTerminalTakesNoOutput) {
  const Child child(Place::kOwnGroup, [](int slave) {
    if (tcflow(slave, TCOOFF) != 0) return 2;
    raise(SIGTERM);
    return 1;
  });
  ASSERT_GT(child.Pid(), 0);
  const int status = StatusOf(child.Pid());
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_TRUE(child.Canonical());
}

}  // namespace
