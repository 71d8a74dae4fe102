/*
 * Holds one pending I/O code, from the failure that records it until TakeIoResult clears it or
 * IoCheck hands it to RunError.
 */
#include "platform/io_result.h"

#include <cerrno>

#include "platform/run_error.h"

namespace platform {
namespace {
int recorded = 0;
}

int IoCodeFor(int errnoValue) {
  switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    default:
      return errnoValue;
  }
}

void RecordIoError(int code) {
  // The first code stays: with 5 recorded, a later 101 is dropped.
  if (recorded == 0) recorded = code;
}

bool IoErrorPending() { return recorded != 0; }

int TakeIoResult() {
  const int code = recorded;
  recorded = 0;
  return code;
}

void IoCheck(const void* address) {
  if (recorded != 0) RunError(recorded, address);
}

}  // namespace platform
