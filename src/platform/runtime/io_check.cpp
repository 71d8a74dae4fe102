/*
 * Turns a recorded I/O code into a run-time error stop; code 0 lets the caller go on.
 */
#include "platform/runtime/io_check.h"

#include "platform/base/io_result.h"
#include "platform/runtime/run_error.h"

namespace platform {

void IoCheck(const void* address) {
  if (const int code = RecordedIoCode(); code != 0) RunError(code, address);
}

}  // namespace platform
