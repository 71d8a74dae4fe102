/*
 * Replaces the program's table of system calls with static functions that find the living object
 * through active_. Each asks Take for a fault of its kind and, without one, passes the call to the
 * saved table, which the destructor puts back. As active_ holds one object and is cleared at
 * destruction, two objects must not overlap.
 */
#include "support/injected_calls.h"

#include <algorithm>
#include <cerrno>

namespace test_support {

InjectedCalls* InjectedCalls::active_ = nullptr;

InjectedCalls::InjectedCalls(int fd) : fd_(fd) {
  system_ = platform::ReplaceSystemCalls({Open, Write, Read, Poll, Close, Tcsetattr});
  active_ = this;
}

InjectedCalls::~InjectedCalls() {
  platform::ReplaceSystemCalls(system_);
  active_ = nullptr;
}

InjectedCalls& InjectedCalls::Fail(Call call, int error) {
  faults_.push_back({call, error, 0});
  return *this;
}

InjectedCalls& InjectedCalls::Shorten(std::size_t count) {
  faults_.push_back({Call::kWrite, 0, count});
  return *this;
}

bool InjectedCalls::Take(Call call, int fd, Fault& fault) {
  if (fd_ >= 0 && fd != fd_) return false;
  ++calls_[static_cast<int>(call)];
  // Faults of one kind are used in the order they were added, whatever lies between: after
  // Fail(kRead, EIO) and Fail(kWrite, EAGAIN), the first write gets EAGAIN and EIO waits for a
  // read.
  const auto next = std::find_if(faults_.begin(), faults_.end(), [call](const Fault& f) { return f.call == call; });
  if (next == faults_.end()) return false;
  fault = *next;
  faults_.erase(next);
  return true;
}

int InjectedCalls::Open(const char* path, int flags, mode_t mode) {
  Fault fault{};
  if (!active_->Take(Call::kOpen, -1, fault)) return active_->system_.open(path, flags, mode);
  errno = fault.error;
  return -1;
}

ssize_t InjectedCalls::Write(int fd, const void* bytes, std::size_t count) {
  Fault fault{};
  if (!active_->Take(Call::kWrite, fd, fault)) return active_->system_.write(fd, bytes, count);
  if (fault.error != 0) {
    errno = fault.error;
    return -1;
  }
  // The limit may exceed the write: Shorten(10) on a write of 4 bytes passes all 4 and still uses
  // up the fault. At 0 the system is not called.
  const std::size_t taken = std::min(count, fault.count);
  return taken == 0 ? 0 : active_->system_.write(fd, bytes, taken);
}

ssize_t InjectedCalls::Read(int fd, void* bytes, std::size_t count) {
  Fault fault{};
  if (!active_->Take(Call::kRead, fd, fault)) return active_->system_.read(fd, bytes, count);
  errno = fault.error;
  return -1;
}

int InjectedCalls::Poll(pollfd* watched, nfds_t count, int timeoutMs) {
  Fault fault{};
  if (!active_->Take(Call::kPoll, count > 0 ? watched[0].fd : -1, fault)) {
    return active_->system_.poll(watched, count, timeoutMs);
  }
  errno = fault.error;
  return -1;
}

int InjectedCalls::Close(int fd) {
  Fault fault{};
  if (!active_->Take(Call::kClose, fd, fault)) return active_->system_.close(fd);
  active_->system_.close(fd);  // a close that fails has released the descriptor all the same
  errno = fault.error;
  return -1;
}

int InjectedCalls::Tcsetattr(int fd, int when, const termios* mode) {
  Fault fault{};
  if (!active_->Take(Call::kTcsetattr, fd, fault)) return active_->system_.tcsetattr(fd, when, mode);
  errno = fault.error;
  return -1;
}

}  // namespace test_support
