#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>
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
// Cleared by Ctrl-Z and set by every continue: once set, Ctrl-Z's stop has been answered (the shell
// continued the job while the program was still giving the terminal back), and stopping then would
// leave the program stopped with nobody to continue it.
volatile sig_atomic_t ctrlZAnswered = 0;
// Set once the program has seen a shell holding the terminal since Ctrl-Z (a script in the job stopped
// first): a terminal that is the program's again then is the shell's fg, which gives the terminal to
// the job before it continues it.
volatile sig_atomic_t shellTookTheTerminal = 0;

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

void NoteSignal(int signal);

int Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  return ::sigaction(signal, &action, nullptr) == 0 ? 0 : errno;
}

int InstallNoting(int signal) { return Install(signal, NoteSignal, 0); }  // no SA_RESTART, on purpose

// A signal the program was started with ignored (nohup's SIGHUP, a caller's SIGTSTP) stays ignored.
bool IgnoredAtStart(int signal) {
  struct sigaction inherited = {};
  return ::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

// The kernel throws Ctrl-Z's stop away in an orphaned process group, one that no shell of its session
// has started as a job: nothing would ever continue it. The program's group is one when it is its
// session's own group (the program, or a script that runs it, is the session's command: `tmux new`,
// `ssh -t`, a terminal window's command) or when its parent is outside its session (the shell that
// started it has gone). Where its parent is in its group (a script in a job runs it), that parent's
// place decides; the stop is tried, and a stop that does not happen is seen (StopUnlessAnswered).
bool StopCanHappen() {
  const pid_t group = ::getpgrp();
  const pid_t session = ::getsid(0);
  if (group == session) return false;
  const pid_t parent = ::getppid();
  return ::getpgid(parent) == group || ::getsid(parent) == session;
}

// Whether Ctrl-Z's stop has been answered: a continue came, or the shell that took the terminal has given
// it back. The terminal tells what a continue cannot always tell: a continue that comes just as the
// program makes its own stop is taken away by the kernel with the stop signal's arrival, before its
// handler has run. Async-signal-safe.
bool CtrlZAnswered() {
  if (ctrlZAnswered != 0) return true;
  if (ShellHasTheTerminal()) {
    shellTookTheTerminal = 1;
    return false;
  }
  return shellTookTheTerminal != 0;
}

// After Ctrl-Z's stop, or where it did not happen (the kernel threw it away, or the shell's fg came
// first): the console takes its mode back and draws its screen, as after any continue.
void NoteContinueIfNone() {
  if (ctrlZAnswered == 0) NoteSignal(SIGCONT);
}

// The one way the program stops itself, for Ctrl-Z. The stop is held back (SIGTSTP blocked) while it is
// made, so that a continue that comes at any time after Ctrl-Z answers it: before, the held stop is
// thrown away (made ignored); after, the continue's own arrival takes the held stop back, as the kernel
// does. The terminal is looked at just before the stop and just after, so that the shell's fg is seen
// even where its continue was taken away. Returns once the program goes on. Async-signal-safe: the
// masks are the thread's (the name lookup of the print service runs a thread of its own).
void StopUnlessAnswered() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t continues;
  sigemptyset(&continues);
  sigaddset(&continues, SIGCONT);
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &stop, &before);
  ::pthread_sigmask(SIG_UNBLOCK, &continues, nullptr);  // a continue is seen at once, in a handler too
  suspendCame = 0;                                      // a Ctrl-Z that came meanwhile is this stop
  if (!CtrlZAnswered()) {
    Install(SIGTSTP, SIG_DFL, 0);
    ::raise(SIGTSTP);                                   // held
    if (CtrlZAnswered()) Install(SIGTSTP, SIG_IGN, 0);  // which throws the held stop away
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);     // stops here until continued
    InstallNoting(SIGTSTP);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Ctrl-Z while a wait of a C library that does not look at the program's signals is under way: the
// program stops in the handler, as the console would stop it, with signal-safe calls only.
void StopInHandler() {
  if (!ShellHasTheTerminal()) RestoreTerminalInHandler();
  StopUnlessAnswered();
  NoteContinueIfNone();
}

void NoteSignal(int signal) {
  const int savedErrno = errno;
  switch (signal) {
    case SIGINT:
      breakFlag = 1;
      breakCame = 1;
      if (const int socket = socketToShutAtBreak; socket >= 0) ::shutdown(socket, SHUT_RDWR);
      break;
    case SIGTSTP:
      // Where no stop can happen, Ctrl-Z is nothing to the program: it keeps its terminal as it is.
      if (!StopCanHappen()) {
        errno = savedErrno;
        return;
      }
      ctrlZAnswered = 0;
      shellTookTheTerminal = ShellHasTheTerminal() ? 1 : 0;
      if (stopInHandler != 0) {
        StopInHandler();
        errno = savedErrno;
        return;
      }
      suspendCame = 1;
      break;
    case SIGCONT:
      ctrlZAnswered = 1;
      continueCame = 1;
      break;
    default:
      resizeCame = 1;
  }
  // A full pipe wakes its waits all the same.
  const char byte = 0;
  WriteOnce(wakePipe[1], std::string_view(&byte, 1));
  pipeWritten = 1;
  errno = savedErrno;
}

void EndBySignal(int signal) {
  RestoreTerminalInHandler();
  // The handler was reset to the default on entry (SA_RESETHAND); the signal is blocked until the
  // handler returns, and then ends the process as if the program had never caught it.
  ::raise(signal);
}

int InstallFatal(int signal) {
  if (IgnoredAtStart(signal)) return 0;
  return Install(signal, EndBySignal, SA_RESETHAND | SA_ONSTACK);
}
int Ignore(int signal) { return Install(signal, SIG_IGN, 0); }

void EmptyWakePipe() {
  pipeWritten = 0;
  std::uint8_t bytes[64];
  while (ReadSome(wakePipe[0], bytes).count > 0) {
  }
}

void DrainWakePipe() {
  if (pipeWritten != 0) EmptyWakePipe();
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
  for (const int signal : {SIGINT, SIGCONT, SIGWINCH}) error = error != 0 ? error : InstallNoting(signal);
  if (error == 0 && !IgnoredAtStart(SIGTSTP)) error = InstallNoting(SIGTSTP);
  for (const int signal : {SIGPIPE, SIGXFSZ}) error = error != 0 ? error : Ignore(signal);
  for (const int signal : kFatalSignals) error = error != 0 ? error : InstallFatal(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) error = error != 0 ? error : InstallFatal(signal);
  return error;
}

int SignalWakeFd() { return wakePipe[0]; }

bool TerminalSignalPending() { return breakCame != 0 || suspendCame != 0 || continueCame != 0 || resizeCame != 0; }

bool WokenBySignal() {
  EmptyWakePipe();
  return TerminalSignalPending();
}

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

bool StopAtOnceAtCtrlZ(bool atOnce) {
  const bool before = stopInHandler != 0;
  stopInHandler = atOnce ? 1 : 0;
  return before;
}

// A shell that has taken the terminal already (a script in the job stopped at Ctrl-Z first) has set its
// own mode: the program leaves the terminal alone, as a change of its mode would be held (SIGTTOU) and
// would stop the job again when it came just as fg gives the terminal back. A shell that takes it
// during the change holds it up until fg, whose continue answers the stop.
void StopAsSuspended() {
  if (!CtrlZAnswered()) {
    if (!ShellHasTheTerminal()) RestoreTerminalMode();
    StopUnlessAnswered();
  }
  NoteContinueIfNone();
}

}  // namespace platform
