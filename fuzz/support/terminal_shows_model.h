#pragma once
// The console's promise: the terminal, read back by a terminal emulator, shows exactly what the
// console's screen model holds. Checked cell by cell, with the cursor.

#include "platform/console/console.h"
#include "support/fake_terminal.h"

namespace fuzz_support {

// Traps on the first cell, colour or cursor position where the emulator differs from the model. On
// `eightColours` the bright colours are their dark hue in bold.
void CheckTerminalShowsModel(const platform::Console& console, const test_support::FakeTerminal& terminal,
                             bool eightColours = false);

}  // namespace fuzz_support
