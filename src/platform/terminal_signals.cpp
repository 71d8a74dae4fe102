#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <type_traits>

#include "platform/escape_sequences.h"

namespace platform {
namespace {

int wakePipe[2] = {-1, -1};
int restoreFd = -1;
termios restoreSettings{};

volatile sig_atomic_t signalCame = 0;  // spares the console a read of the pipe at every write
bool breakCame = false;
bool suspendCame = false;
bool resizeCame = false;

// Ctrl-C, for waits outside the console. Never cleared: the break ends the run. An int, because the
// printing library's connect reads it through its cancel pointer.
static_assert(std::is_same_v<sig_atomic_t, int>);
volatile sig_atomic_t breakFlag = 0;
volatile sig_atomic_t socketToShutAtBreak = -1;

void NoteSignal(int signal) {
  const int savedErrno = errno;
  const char byte = signal == SIGINT ? 'C' : signal == SIGTSTP ? 'Z' : 'W';
  signalCame = 1;
  if (signal == SIGINT) {
    breakFlag = 1;
    if (const int socket = socketToShutAtBreak; socket >= 0) ::shutdown(socket, SHUT_RDWR);
  }
  [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void EndBySignal(int signal) {
  // Only async-signal-safe calls here: put the terminal back, then die of the signal.
  ::tcsetattr(restoreFd, TCSANOW, &restoreSettings);
  [[maybe_unused]] ssize_t ignored =
      ::write(restoreFd, escape::kResetAttributes.data(), escape::kResetAttributes.size());
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // delivered as soon as the handler returns
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

void DrainWakePipe() {
  if (signalCame == 0) return;
  signalCame = 0;
  char bytes[64];
  ssize_t count;
  while ((count = ::read(wakePipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      if (bytes[i] == 'C') breakCame = true;
      if (bytes[i] == 'Z') suspendCame = true;
      if (bytes[i] == 'W') resizeCame = true;
    }
  }
}

}  // namespace

void InstallTerminalSignals(int terminalFd, const termios& original) {
  restoreFd = terminalFd;
  restoreSettings = original;
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  Install(SIGINT, NoteSignal);
  Install(SIGTSTP, NoteSignal);
  Install(SIGWINCH, NoteSignal);
  Install(SIGTERM, EndBySignal);
  Install(SIGHUP, EndBySignal);
  Install(SIGQUIT, EndBySignal);
}

int SignalWakeFd() { return wakePipe[0]; }

TerminalSignal TakeTerminalSignal() {
  DrainWakePipe();
  if (breakCame) {
    breakCame = false;
    return TerminalSignal::kBreak;
  }
  if (suspendCame) {
    suspendCame = false;
    return TerminalSignal::kSuspend;
  }
  if (resizeCame) {
    resizeCame = false;
    return TerminalSignal::kResize;
  }
  return TerminalSignal::kNone;
}

bool BreakPending() { return breakFlag != 0; }

int* BreakCancelFlag() { return const_cast<int*>(&breakFlag); }

void ShutDownAtBreak(int socket) { socketToShutAtBreak = socket; }

void StopAsSuspended() {
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // stops here until continued
  Install(SIGTSTP, NoteSignal);
}

}  // namespace platform
