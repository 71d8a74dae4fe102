#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <type_traits>

#include "platform/terminal/terminal_mode.h"

namespace platform {
namespace {

int wakePipe[2] = {-1, -1};

volatile sig_atomic_t signalCame = 0;  // spares the console a read of the pipe at every write
bool breakCame = false;
bool suspendCame = false;
bool resizeCame = false;

// The signals whose default action ends the process, but for SIGPIPE and SIGXFSZ (ignored) and SIGINT
// (the break). SIGKILL cannot be caught; the real-time signals are added where they are installed.
constexpr int kFatalSignals[] = {SIGHUP,  SIGQUIT, SIGTERM,   SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,
                                 SIGABRT, SIGTRAP, SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                 SIGXCPU, SIGSYS,  SIGSTKFLT, SIGIO,   SIGPWR};

// A stack overflow is a SIGSEGV with no stack left: its handler runs on a stack of its own.
alignas(16) char handlerStack[64 * 1024];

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
  [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void EndBySignal(int signal) {
  RestoreTerminalAsDying();
  // The handler was reset to the default on entry (SA_RESETHAND); the signal is blocked until the
  // handler returns, and then ends the process as if the program had never caught it.
  ::raise(signal);
}

int Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  return ::sigaction(signal, &action, nullptr) == 0 ? 0 : errno;
}

int InstallNoting(int signal) { return Install(signal, NoteSignal, 0); }  // no SA_RESTART, on purpose
// A signal the program was started with ignored (nohup's SIGHUP) stays ignored.
int InstallFatal(int signal) {
  struct sigaction inherited = {};
  if (::sigaction(signal, nullptr, &inherited) != 0) return errno;
  if (inherited.sa_handler == SIG_IGN) return 0;
  return Install(signal, EndBySignal, SA_RESETHAND | SA_ONSTACK);
}
int Ignore(int signal) { return Install(signal, SIG_IGN, 0); }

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

int InstallTerminalSignals() {
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
  stack_t alternate{};
  alternate.ss_sp = handlerStack;
  alternate.ss_size = sizeof handlerStack;
  if (::sigaltstack(&alternate, nullptr) != 0) return errno;
  int error = 0;
  for (const int signal : {SIGINT, SIGTSTP, SIGWINCH}) error = error != 0 ? error : InstallNoting(signal);
  for (const int signal : {SIGPIPE, SIGXFSZ}) error = error != 0 ? error : Ignore(signal);
  for (const int signal : kFatalSignals) error = error != 0 ? error : InstallFatal(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) error = error != 0 ? error : InstallFatal(signal);
  return error;
}

int SignalWakeFd() { return wakePipe[0]; }

bool TerminalSignalPending() { return signalCame != 0 || breakCame || suspendCame || resizeCame; }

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
  InstallNoting(SIGTSTP);
}

}  // namespace platform
