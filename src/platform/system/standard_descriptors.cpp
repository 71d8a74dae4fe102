#include "platform/system/standard_descriptors.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/system/io_calls.h"

namespace platform {

int OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one, since those below it are open.
    if (Open("/dev/null", O_RDWR) < 0) return errno;
  }
  return 0;
}

}  // namespace platform
