#pragma once
// The signals that concern the program. Ctrl-C (SIGINT), Ctrl-Z (SIGTSTP), a continue after any stop
// (SIGCONT) and resizing (SIGWINCH) only set a flag and leave a byte in a self-pipe, which wakes the
// console's wait; they do not restart an interrupted system call, so that no open or write outlasts
// the break. SIGPIPE and SIGXFSZ are ignored: the write
// fails with EPIPE or EFBIG and takes the I/O error path. Every other signal whose default action ends
// the process puts the terminal back (async-signal-safe calls only) and is raised again to end it.
// Ctrl-C also sets a flag and shuts down a socket, for the print server's waits, which are not the
// console's. Where no stop can happen (the program's process group is orphaned, as for the command of a
// session that `tmux new` or `ssh -t` starts), Ctrl-Z is nothing at all; a SIGTSTP ignored at start stays
// ignored, as do the fatal signals. No handler waits for anything.

#include "platform/terminal/terminal_port.h"

namespace platform {

// Installs the handlers and the pipe; returns 0, or the errno of what could not be set up.
int InstallTerminalSignals();

int SignalWakeFd();  // readable when a signal has come
TerminalSignal TakeTerminalSignal();
// A signal has come that the console has not acted on yet; cheap enough for every interrupted call.
bool TerminalSignalPending();
// For a wait outside the console that the wake pipe woke: empties the pipe, then says whether a
// signal is pending. A byte whose signal the console took before the handler had written it would
// otherwise wake the wait again at once, for ever.
bool WokenBySignal();

// Ctrl-C has come (it stays so: the break ends the run). Waits outside the console poll it.
bool BreakPending();
// The same, as the flag that a cancellable wait of a C library reads (1 once Ctrl-C has come).
int* BreakCancelFlag();
// While set (-1: none), Ctrl-C shuts this socket down at once, which ends any wait on it without
// waiting out the wait's own time.
void ShutDownAtBreak(int socket);
// While set, Ctrl-Z stops the program in its signal handler, the terminal put back first: for the waits
// of a C library that look neither at the signal pipe nor at the program's clock. The continue comes as
// after any other stop. Returns the setting it replaces.
bool StopAtOnceAtCtrlZ(bool atOnce);

// Ctrl-Z's stop, once the console has shown its screen: the terminal as it was found, then the stop.
// Returns once the program goes on, with a continue noted (TakeTerminalSignal), also where the stop did
// not happen. A continue that answered Ctrl-Z already, before or while the terminal was given back,
// leaves it unstopped: the shell has continued the job, and nobody would continue it again.
void StopAsSuspended();

}  // namespace platform
