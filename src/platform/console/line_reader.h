#pragma once
// The console's edited line read. It echoes and edits up to 126 characters:
//   character 32..255   added and echoed; ignored when the line is full
//   Backspace, Ctrl-S   the last character removed, also from the screen
//   Esc, Ctrl-A         all characters removed
//   Ctrl-D, Ctrl-F      the next character, or all the rest, of the previous line brought back
//   Enter               the line ends; the cursor goes to column 1 of the next row
//   any other key       ignored (an extended key whole)

#include "platform/console/console.h"

namespace platform {

// The console's previous line, for Ctrl-D and Ctrl-F, becomes the line read now.
InputLine ReadLine(Console& console);

}  // namespace platform
