#include "platform/system/io_calls.h"

#include <poll.h>

#include <cerrno>

#include "platform/system/system_calls.h"

namespace platform {
namespace {

// Waits until `fd` takes bytes again (or has failed, which its write then says), acting on each signal
// that wakes the policy's descriptor or cuts the wait short meanwhile. Returns 0 or the errno.
int WaitForRoom(int fd, const WritePolicy& policy) {
  for (;;) {
    pollfd watched[2] = {{fd, POLLOUT, 0}, {policy.wakeFd, POLLIN, 0}};
    const nfds_t count = policy.wakeFd >= 0 ? 2 : 1;
    const int ready = Calls().poll(watched, count, -1);
    if (ready < 0 && errno != EINTR) return errno;
    if (policy.onSignal != nullptr && (ready < 0 || watched[1].revents != 0)) policy.onSignal();
    if (ready > 0 && watched[0].revents != 0) return 0;
  }
}

}  // namespace

int WriteAll(int fd, std::string_view bytes, WritePolicy policy) {
  while (!bytes.empty()) {
    if (policy.roomFirst) {
      if (const int error = WaitForRoom(fd, policy); error != 0) return error;
    }
    const ssize_t written = Calls().write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        if (policy.onSignal != nullptr) policy.onSignal();
        continue;
      }
      if (errno == EAGAIN) {
        if (const int error = WaitForRoom(fd, policy); error != 0) return error;
        continue;
      }
      return errno;
    }
    if (written == 0) return ENOSPC;  // the disk took fewer bytes than given
    bytes.remove_prefix(static_cast<std::size_t>(written));
    if (!bytes.empty() && policy.onSignal != nullptr) policy.onSignal();  // a write a signal cut short
  }
  return 0;
}

void WriteOnce(int fd, std::string_view bytes) {
  [[maybe_unused]] const ssize_t written = Calls().write(fd, bytes.data(), bytes.size());
}

ReadOutcome ReadSome(int fd, std::span<std::uint8_t> buffer) {
  const ssize_t count = Calls().read(fd, buffer.data(), buffer.size());
  if (count > 0) return {static_cast<std::size_t>(count), false, 0};
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  return {0, true, count < 0 ? errno : 0};
}

int Open(const char* path, int flags, mode_t mode, void (*onSignal)()) {
  int fd;
  while ((fd = Calls().open(path, flags, mode)) < 0 && errno == EINTR) {
    if (onSignal != nullptr) onSignal();
  }
  return fd;
}

int PollOnce(pollfd* watched, nfds_t count, int timeoutMs) { return Calls().poll(watched, count, timeoutMs); }

int CloseOnce(int fd) { return Calls().close(fd) == 0 ? 0 : errno; }

int SetMode(int fd, const termios& mode) {
  while (Calls().tcsetattr(fd, TCSANOW, &mode) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace platform
