/*
 * Collects text for one named file and writes it out in blocks of up to 128 bytes. Failures are
 * not returned but recorded as an I/O code, and while one is pending Create and Put do nothing.
 * The free functions Rewrite and Close add the check that acts on the code.
 */
#include "platform/output_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/io_result.h"

namespace platform {
namespace {

int CloseOnce(int fd) { return ::close(fd) == 0 ? 0 : errno; }  // close is never retried: the fd is gone

}  // namespace

OutputChannel::~OutputChannel() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputChannel::Bind(std::string_view name) { name_.Assign(name); }

void OutputChannel::Create() {
  if (IoErrorPending()) return;
  if (fd_ >= 0) Close();
  const std::string path(name_.View());
  int fd;
  do {
    // No O_TRUNC: a file nobody may write is refused before anything of it is lost.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    RecordIoError(IoCodeFor(errno));
    return;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    RecordIoError(IoCodeFor(errno));
    ::close(fd);
    return;
  }
  // Only a regular file is checked for write bits and emptied; a device or pipe is used as opened.
  if (S_ISREG(status.st_mode)) {
    // A file without any write permission bit is read-only for every user, root included.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      ::close(fd);
      RecordIoError(EACCES);
      return;
    }
    if (::ftruncate(fd, 0) != 0) {
      RecordIoError(IoCodeFor(errno));
      ::close(fd);
      return;
    }
  }
  fd_ = fd;
  held_ = 0;
}

void OutputChannel::Put(std::string_view bytes) {
  if (IoErrorPending()) return;
  if (fd_ < 0) {
    RecordIoError(EBADF);
    return;
  }
  while (!bytes.empty()) {
    // With 100 bytes held and 50 given, 28 fill the buffer and are written out with the rest, and
    // the next round holds the other 22.
    const std::size_t taken = std::min(bytes.size(), kBufferSize - held_);
    std::memcpy(buffer_ + held_, bytes.data(), taken);
    held_ += taken;
    bytes.remove_prefix(taken);
    if (held_ == kBufferSize) WriteOut();
    if (IoErrorPending()) return;
  }
}

void OutputChannel::WriteOut() {
  const char* next = buffer_;
  std::size_t left = held_;
  // Emptied before the writing, so that bytes of a failed write are dropped and not sent again
  // later.
  held_ = 0;
  while (left > 0) {
    const ssize_t written = ::write(fd_, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      RecordIoError(IoCodeFor(errno));
      return;
    }
    if (written == 0) {
      RecordIoError(kDiskFull);  // the disk took fewer bytes than given
      return;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
}

void OutputChannel::Close() {
  if (fd_ < 0) {
    if (!IoErrorPending()) RecordIoError(EBADF);
    return;
  }
  // After an error the held bytes are not written, but the descriptor is still released.
  if (!IoErrorPending()) WriteOut();
  const int error = CloseOnce(fd_);
  fd_ = -1;
  if (error != 0) RecordIoError(IoCodeFor(error));
}

// Must stay out of line: the return address handed to the check is then the place that called
// Rewrite.
[[gnu::noinline]] void Rewrite(OutputChannel& channel) {
  channel.Create();
  IoCheck(__builtin_return_address(0));
}

[[gnu::noinline]] void Close(OutputChannel& channel) {
  channel.Close();
  IoCheck(__builtin_return_address(0));
}

}  // namespace platform
