#pragma once
// What a wait on the print server does about the terminal's signals: Ctrl-C ends it (the wait looks at
// BreakPending), and Ctrl-Z stops the program at once, not when the wait ends.

namespace platform {

// Acts on a suspend, a continue or a resize that has come, through the screen's side (user_side.h); nothing once Ctrl-C
// has come, whose end is the console's next operation. True when a signal was acted on, so that the time stopped is not
// counted as the server's.
bool StopIfSuspended();

}  // namespace platform
