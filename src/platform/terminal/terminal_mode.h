#pragma once
// The terminal's settings as the program found them, and the one routine that puts them back. They are
// saved once, before anything is changed; every way out (the end of the run, a run-time error, the
// break, a suspend, the handler of a fatal signal) restores them through RestoreTerminalMode, which
// makes only async-signal-safe calls and does nothing while the terminal is as it was found.

#include <string_view>

namespace platform {

// Saves the settings of the terminal open as `fd`, once; returns 0 or the errno of the failure.
int SaveTerminalMode(int fd);

// No line editing, no echo, no flow control, no translation of CR or LF, no output processing; the
// signal keys stay on. Returns 0 or the errno of the failure, with the terminal as it was found then.
int EnterRawMode();

void RestoreTerminalMode();

// Another process group has the terminal: a shell has taken it back (its job stopped) and set its own
// mode. Not known (the terminal is no controlling one) counts as no.
bool ShellHasTheTerminal();

// The terminal's own colour reset, kept for the signal handlers (a fatal signal's, a stop's), which can
// make it no more; set before the handlers are installed. A reset longer than 64 bytes is not kept.
void KeepColourResetForHandlers(std::string_view reset);

// For a signal handler that ends or stops the program: the colour reset, then the settings, if the
// program had changed them. Never waits: the reset is one write that takes what room there is.
void RestoreTerminalInHandler();

}  // namespace platform
