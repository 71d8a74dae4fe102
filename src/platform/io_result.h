#pragma once
// The I/O result: a failing operation records a code, and the I/O check that follows the operation
// stops the run with it. While a code is recorded, writes and reads do nothing.

namespace platform {

inline constexpr int kDiskFull = 101;

// The code an operating-system error records: its errno, or 101 when a disk takes no more bytes.
int IoCodeFor(int errnoValue);

void RecordIoError(int code);
bool IoErrorPending();
// Returns the recorded code (0 for none) and clears it.
int TakeIoResult();
// Stops the run with the recorded code as its error number, the place being `address`.
void IoCheck(const void* address);

}  // namespace platform
