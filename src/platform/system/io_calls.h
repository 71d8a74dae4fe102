#pragma once
// The one place that writes a whole buffer and the one place that reads, each with its policy for a
// call that a signal cuts short and for a descriptor that has no room or no bytes yet; and the open,
// the wait, the close and the terminal-mode change that every part of the program uses.
//
//   Open       again after a signal cuts it short (EINTR), once onSignal, if any, has run: the file's
//              open acts on the signals (the break ends the run there) before it tries again.
//   WriteAll   goes on until every byte is written. A signal that cuts it short (EINTR, or fewer bytes
//              written than given) runs the policy's onSignal first, if any. A descriptor without room
//              (EAGAIN) is waited for with poll, together with the policy's wake descriptor: a signal
//              that wakes that wait runs onSignal too. A write that takes no byte at all is a full disk.
//              With roomFirst, a descriptor that blocks (standard output) is waited for so before each
//              write, so that a signal that comes before the write is acted on, not waited through.
//   WriteOnce  one write, never repeated and never waited for: the descriptor takes what it has room for.
//              For the signal handlers, which must not wait.
//   ReadSome   one read. A signal or a descriptor with nothing to read gives no bytes, so that the
//              caller acts on its signals and goes back to its own wait; only the end of the terminal
//              (end of file, a failure) ends it.
//   PollOnce   one poll, never repeated: a signal that cuts it short is for the caller to act on.
//   CloseOnce  never retried: after any failure, EINTR too, the descriptor is gone all the same.
//   SetMode    tcsetattr, again after a signal: the change must be made whole.
// All are async-signal-safe when onSignal is: the signal handlers use WriteOnce and SetMode.

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct WritePolicy {
  void (*onSignal)() = nullptr;  // none: the write goes on at once
  int wakeFd = -1;               // readable when a signal has come; -1: none watched
  bool roomFirst = false;        // a descriptor that blocks: room is waited for before each write
};

// Returns 0, or the errno of the failure (ENOSPC for a write that took nothing).
int WriteAll(int fd, std::string_view bytes, WritePolicy policy = {});

void WriteOnce(int fd, std::string_view bytes);  // what does not fit is lost, and so is a failure

struct ReadOutcome {
  std::size_t count = 0;  // none: a signal came or nothing was there; try again after the next wait
  bool ended = false;     // end of file (error 0) or a failure (its errno)
  int error = 0;
};

ReadOutcome ReadSome(int fd, std::span<std::uint8_t> buffer);

// The descriptor, or -1 with errno set.
int Open(const char* path, int flags, mode_t mode = 0, void (*onSignal)() = nullptr);

int PollOnce(pollfd* watched, nfds_t count, int timeoutMs);  // as poll: the count ready, 0, or -1 and errno

int CloseOnce(int fd);  // 0 or the errno

int SetMode(int fd, const termios& mode);  // 0 or the errno

}  // namespace platform
