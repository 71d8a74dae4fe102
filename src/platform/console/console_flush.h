#pragma once
// For the places about to wait for long (opening a file, a request to the print server, the end of a
// job): the user must see what the program has written so far while it waits.

namespace platform {

// Brings the terminal up to date from the console's screen model; nothing before the console starts.
// A write to the terminal that fails is reported by the console's next statement.
void BringTerminalUpToDate();

}  // namespace platform
