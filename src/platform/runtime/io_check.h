#pragma once
// The I/O check that follows every checked operation: a recorded I/O code stops the run with the
// run-time error report.

namespace platform {

// Stops the run with the recorded code as its error number, the place being `address`.
void IoCheck(const void* address);

}  // namespace platform
