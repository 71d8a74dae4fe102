#pragma once
// Standard input, output and error as the program needs them: open. One that the program was started
// without (`<&- >&-`) would otherwise be the next descriptor the program opens, and the run-time error
// report, written to standard output, would land in the terminal, a file or a pipe of the program's own.

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Returns 0 or the errno.
int OpenClosedStandardDescriptors();

}  // namespace platform
