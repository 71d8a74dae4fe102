/*
 * Keeps one I/O code for the whole program, from the first failure until TakeIoResult hands it
 * over and resets it to 0.
 */
#include "platform/base/io_result.h"

#include <cerrno>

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
  // A later failure does not replace the code of the first.
  if (recorded == 0) recorded = code;
}

bool IoErrorPending() { return recorded != 0; }

int RecordedIoCode() { return recorded; }

int TakeIoResult() {
  const int code = recorded;
  recorded = 0;
  return code;
}

}  // namespace platform
