#pragma once
// What a wait on the print server does about the terminal's signals: Ctrl-C ends it, and Ctrl-Z stops
// the program at once, not when the wait ends.

namespace platform {

// Ctrl-C has come: the printing's one look at it.
bool BreakCame();

// Acts on a suspend, a continue or a resize that has come, through the screen's side (user_side.h); nothing once Ctrl-C
// has come, whose end is the console's next operation. True when a signal was acted on, so that the time stopped is not
// counted as the server's.
bool StopIfSuspended();

}  // namespace platform
