#pragma once
// The signals that concern the terminal. Ctrl-C (SIGINT), Ctrl-Z (SIGTSTP) and resizing (SIGWINCH)
// only leave a byte in a self-pipe, which wakes the console's wait; the console acts on them at its
// next key read or write. Ctrl-C also sets a flag and shuts down a socket, for the print server's
// waits, which are not the console's. SIGTERM, SIGHUP and SIGQUIT end the program: their handler puts the
// terminal back with tcsetattr and write alone, then lets the signal's default action end the process.

#include <termios.h>

#include "platform/terminal_port.h"

namespace platform {

// Installs the handlers; `terminalFd` and `original` are what the fatal handlers restore.
void InstallTerminalSignals(int terminalFd, const termios& original);

int SignalWakeFd();  // readable when a signal has come
TerminalSignal TakeTerminalSignal();

// Ctrl-C has come (it stays so: the break ends the run). Waits outside the console poll it.
bool BreakPending();
// The same, as the flag that a cancellable wait of a C library reads (1 once Ctrl-C has come).
int* BreakCancelFlag();
// While set (-1: none), Ctrl-C shuts this socket down at once, which ends any wait on it without
// waiting out the wait's own time.
void ShutDownAtBreak(int socket);

// Stops the process as Ctrl-Z does by default; returns when it is continued.
void StopAsSuspended();

}  // namespace platform
