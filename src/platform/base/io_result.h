#pragma once
// The I/O result: a failing operation records a code, which the I/O check that follows the operation
// acts on (io_check.h). While a code is recorded, writes and reads do nothing.

namespace platform {

inline constexpr int kDiskFull = 101;

// The code an operating-system error records: its errno, or 101 when a disk takes no more bytes.
int IoCodeFor(int errnoValue);

void RecordIoError(int code);
bool IoErrorPending();
// The recorded code, 0 for none; it stays recorded.
int RecordedIoCode();
// Returns the recorded code (0 for none) and clears it.
int TakeIoResult();

}  // namespace platform
