#pragma once
// The Linux calls that open what the program reads and writes, move its bytes and set its terminal,
// behind one table, so that tests can put calls of their own in their place (an open or a write cut
// short, a poll that fails) and check what the program then does. Everything else reaches them through
// io_calls.h.

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace platform {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  ssize_t (*read)(int fd, void* bytes, std::size_t count);
  int (*poll)(pollfd* watched, nfds_t count, int timeoutMs);
  int (*close)(int fd);
  int (*tcsetattr)(int fd, int when, const termios* mode);
};

// The calls in force: the system's own, unless a test has put others in their place.
const SystemCalls& Calls();

// For tests: puts `calls` in force and returns the ones they replace.
SystemCalls ReplaceSystemCalls(const SystemCalls& calls);

}  // namespace platform
