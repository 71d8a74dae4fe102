#pragma once

namespace output {

// Prints the tests through the printer device PRN with a progress line, once the printer is ready;
// otherwise the warning, and the job is not done.
void SendToPrinter();

}  // namespace output
