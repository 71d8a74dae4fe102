#pragma once
// Faults put into the program's system calls (platform/system/system_calls.h) for as long as the object
// lives: the next calls of a kind fail with an errno, or a write takes fewer bytes than given. Calls
// with nothing injected, and every call on another descriptor than the one watched, go to the system.

#include <sys/types.h>

#include <cstddef>
#include <deque>

#include "platform/system/system_calls.h"

namespace test_support {

enum class Call { kOpen, kWrite, kRead, kPoll, kClose, kTcsetattr };

class InjectedCalls {
 public:
  // Only calls on `fd` get the faults (-1: on every descriptor); for poll, the first descriptor watched.
  // An open, which has no descriptor yet, gets them only where every descriptor does.
  explicit InjectedCalls(int fd = -1);
  ~InjectedCalls();
  InjectedCalls(const InjectedCalls&) = delete;
  InjectedCalls& operator=(const InjectedCalls&) = delete;

  // The next call of the kind fails with `error` (EINTR, EAGAIN, EIO ...) and does nothing.
  InjectedCalls& Fail(Call call, int error);
  // The next write takes at most `count` bytes (0: it takes none and says so).
  InjectedCalls& Shorten(std::size_t count);

  int Calls(Call call) const { return calls_[static_cast<int>(call)]; }  // made on the watched descriptor

 private:
  struct Fault {
    Call call;
    int error;  // 0: a shortened write
    std::size_t count;
  };
  static int Open(const char* path, int flags, mode_t mode);
  static ssize_t Write(int fd, const void* bytes, std::size_t count);
  static ssize_t Read(int fd, void* bytes, std::size_t count);
  static int Poll(pollfd* watched, nfds_t count, int timeoutMs);
  static int Close(int fd);
  static int Tcsetattr(int fd, int when, const termios* mode);
  // The fault for this call, if one is next for its kind; counts the call.
  bool Take(Call call, int fd, Fault& fault);

  static InjectedCalls* active_;
  int fd_;
  platform::SystemCalls system_;
  std::deque<Fault> faults_;
  int calls_[6] = {};
};

}  // namespace test_support
