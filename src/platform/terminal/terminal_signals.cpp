#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <type_traits>

#include "platform/system/io_calls.h"
#include "platform/terminal/terminal_mode.h"

namespace platform {
namespace {

int wakePipe[2] = {-1, -1};

// Set by the handlers, one for each signal the console acts on, and taken by the console in the order
// of TerminalSignal. The pipe only wakes its waits: a flag is set before its byte is written and the
// pipe is emptied before the flags are read, so no signal is missed and none is taken twice.
volatile sig_atomic_t breakCame = 0;
volatile sig_atomic_t suspendCame = 0;
volatile sig_atomic_t continueCame = 0;
volatile sig_atomic_t resizeCame = 0;
volatile sig_atomic_t pipeWritten = 0;  // spares the console a read of the pipe at every write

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
volatile sig_atomic_t stopInHandler = 0;

// Ctrl-Z while a wait of a C library that does not look at the program's signals is under way: the
// program stops in the handler, as the console would stop it, with signal-safe calls only. Once it is
// continued, SIGCONT (blocked until this handler returns) tells the console as after any other stop.
void StopInHandler() {
  RestoreTerminalInHandler();
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &byDefault, nullptr);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  ::raise(SIGTSTP);  // stops here until continued
  ::sigprocmask(SIG_BLOCK, &suspend, nullptr);
}

int InstallNoting(int signal);

void NoteSignal(int signal) {
  const int savedErrno = errno;
  switch (signal) {
    case SIGINT:
      breakFlag = 1;
      breakCame = 1;
      if (const int socket = socketToShutAtBreak; socket >= 0) ::shutdown(socket, SHUT_RDWR);
      break;
    case SIGTSTP:
      if (stopInHandler != 0) {
        StopInHandler();
        InstallNoting(SIGTSTP);
        errno = savedErrno;
        return;
      }
      suspendCame = 1;
      break;
    case SIGCONT:
      continueCame = 1;
      break;
    default:
      resizeCame = 1;
  }
  // A full pipe wakes its waits all the same.
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(wakePipe[1], &byte, 1);
  pipeWritten = 1;
  errno = savedErrno;
}

void EndBySignal(int signal) {
  RestoreTerminalInHandler();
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
  if (pipeWritten == 0) return;
  pipeWritten = 0;
  std::uint8_t bytes[64];
  while (ReadSome(wakePipe[0], bytes).count > 0) {
  }
}

// Takes the flag: true once for each time it was set.
bool Take(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

int InstallTerminalSignals() {
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
  stack_t alternate{};
  alternate.ss_sp = handlerStack;
  alternate.ss_size = sizeof handlerStack;
  if (::sigaltstack(&alternate, nullptr) != 0) return errno;
  int error = 0;
  for (const int signal : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH}) error = error != 0 ? error : InstallNoting(signal);
  for (const int signal : {SIGPIPE, SIGXFSZ}) error = error != 0 ? error : Ignore(signal);
  for (const int signal : kFatalSignals) error = error != 0 ? error : InstallFatal(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) error = error != 0 ? error : InstallFatal(signal);
  return error;
}

int SignalWakeFd() { return wakePipe[0]; }

bool TerminalSignalPending() { return breakCame != 0 || suspendCame != 0 || continueCame != 0 || resizeCame != 0; }

TerminalSignal TakeTerminalSignal() {
  DrainWakePipe();
  if (Take(breakCame)) return TerminalSignal::kBreak;
  if (Take(suspendCame)) return TerminalSignal::kSuspend;
  if (Take(continueCame)) return TerminalSignal::kContinue;
  if (Take(resizeCame)) return TerminalSignal::kResize;
  return TerminalSignal::kNone;
}

bool BreakPending() { return breakFlag != 0; }

int* BreakCancelFlag() { return const_cast<int*>(&breakFlag); }

void ShutDownAtBreak(int socket) { socketToShutAtBreak = socket; }

void StopAtOnceAtCtrlZ(bool atOnce) { stopInHandler = atOnce ? 1 : 0; }

void StopAsSuspended() {
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // stops here until continued
  InstallNoting(SIGTSTP);
}

}  // namespace platform
