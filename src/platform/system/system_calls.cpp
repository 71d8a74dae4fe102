#include "platform/system/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {
int OpenWithMode(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

// Read by the fatal-signal handler too: a plain table, set before any handler is installed.
SystemCalls inForce = {OpenWithMode, ::write, ::read, ::poll, ::close, ::tcsetattr};
}  // namespace

const SystemCalls& Calls() { return inForce; }

SystemCalls ReplaceSystemCalls(const SystemCalls& calls) {
  const SystemCalls replaced = inForce;
  inForce = calls;
  return replaced;
}

}  // namespace platform
