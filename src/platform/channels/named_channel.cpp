#include "platform/channels/named_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/base/io_result.h"
#include "platform/console/console_ops.h"
#include "platform/printing/print_service.h"
#include "platform/system/io_calls.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {
namespace {

// A call that a signal cut short goes on only after the console has acted on the signal: the break
// ends the run there, so no write to a slow pipe or device outlasts it.
void ActOnInterruption() {
  if (WokenBySignal()) ActOnConsoleSignals();
}

// Opened without waiting, whatever the file is: a FIFO without a reader fails at once (ENXIO) rather
// than blocking the open for ever, and a device does not wait for its line. It stays so: a FIFO or a
// device without room is waited for together with the signals (WriteAll waits), so that no signal
// between a check and a blocking write is missed. A disk file never waits that way.
int OpenForWriting(const char* path) {
  return Open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666, ActOnInterruption);
}

// Device names are read in either case, as the PC reads them.
bool IsPrinterName(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'p' && (name[1] | 0x20) == 'r' && (name[2] | 0x20) == 'n';
}

}  // namespace

NamedChannel::~NamedChannel() {
  if (fd_ >= 0) CloseOnce(fd_);
}

void NamedChannel::Bind(std::string_view name) { name_.Assign(name); }

void NamedChannel::Create() {
  if (IoErrorPending()) return;
  if (IsOpen()) Close();
  held_ = 0;
  if (!IsPrinterName(name_.View())) {
    CreateFile();
    return;
  }
  if (const int error = OpenPrintJob(); error != 0) {
    RecordIoError(error);
    return;
  }
  printerOpen_ = true;
}

void NamedChannel::CreateFile() {
  BringTerminalUpToDate();
  const std::string path(name_.View());
  // No O_TRUNC: a file nobody may write is refused before anything of it is lost.
  const int fd = OpenForWriting(path.c_str());
  if (fd < 0) {
    RecordIoError(IoCodeFor(errno));
    return;
  }
  struct stat status = {};
  if (::fstat(fd, &status) != 0) {
    RecordIoError(IoCodeFor(errno));
    CloseOnce(fd);
    return;
  }
  if (S_ISREG(status.st_mode)) {
    // A file without any write permission bit is read-only for every user, root included.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      CloseOnce(fd);
      RecordIoError(EACCES);
      return;
    }
    // An empty file (a new one) is not truncated: ext4 sends a file truncated to nothing to the disk
    // as soon as it is closed, work the end of every file job waited for. Its times are set as
    // truncation would set them.
    if (status.st_size == 0) {
      const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
      ::futimens(fd, times);
    } else if (::ftruncate(fd, 0) != 0) {
      RecordIoError(IoCodeFor(errno));
      CloseOnce(fd);
      return;
    }
  }
  fd_ = fd;
}

void NamedChannel::Put(std::string_view bytes) {
  if (IoErrorPending()) return;
  if (!IsOpen()) {
    RecordIoError(EBADF);
    return;
  }
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kBufferSize - held_);
    std::memcpy(buffer_ + held_, bytes.data(), taken);
    held_ += taken;
    bytes.remove_prefix(taken);
    if (held_ == kBufferSize) WriteOut();
    if (IoErrorPending()) return;
  }
}

void NamedChannel::EndStatement() {
  if (printerOpen_ && held_ > 0 && !IoErrorPending()) WriteOut();
}

void NamedChannel::WriteOut() {
  const char* next = buffer_;
  std::size_t left = held_;
  held_ = 0;
  if (printerOpen_) {
    if (const int error = SendToPrintJob(std::string_view(next, left)); error != 0) RecordIoError(error);
    return;
  }
  // A disk that takes no more is ENOSPC, which records 101.
  const WritePolicy policy{ActOnInterruption, SignalWakeFd()};
  if (const int error = WriteAll(fd_, std::string_view(next, left), policy); error != 0) {
    RecordIoError(IoCodeFor(error));
  }
}

void NamedChannel::Close() {
  if (!IsOpen()) {
    if (!IoErrorPending()) RecordIoError(EBADF);
    return;
  }
  BringTerminalUpToDate();  // the end of a job: the last write and the close may wait for the device
  if (!IoErrorPending()) WriteOut();
  if (printerOpen_) {
    printerOpen_ = false;
    if (const int error = FinishPrintJob(); error != 0) RecordIoError(error);
    return;
  }
  const int error = CloseOnce(fd_);
  fd_ = -1;
  if (error != 0) RecordIoError(IoCodeFor(error));
}

}  // namespace platform
