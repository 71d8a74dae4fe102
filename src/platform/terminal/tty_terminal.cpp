#include "platform/terminal/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

#include "platform/system/io_calls.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

std::optional<TtyTerminal> TtyTerminal::Open(std::string& failure) {
  const int fd = platform::Open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    failure = std::strerror(errno);
    return std::nullopt;
  }
  if (const int error = SaveTerminalMode(fd); error != 0) {
    failure = std::strerror(error);
    CloseOnce(fd);
    return std::nullopt;
  }
  return TtyTerminal(fd);
}

TtyTerminal::TtyTerminal(TtyTerminal&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TtyTerminal::~TtyTerminal() {
  if (fd_ < 0) return;
  Restore();
  CloseOnce(fd_);
}

void TtyTerminal::Restore() { RestoreTerminalMode(); }

// A terminal without room (its reader is slow, or Ctrl-S held it) is waited for; the signals that
// came meanwhile are acted on once the frame is out.
int TtyTerminal::Write(std::string_view bytes) { return WriteAll(fd_, bytes); }

WaitResult TtyTerminal::Wait(std::optional<std::chrono::milliseconds> timeout) {
  pollfd watched[2] = {{fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  const int ready = PollOnce(watched, 2, timeout ? static_cast<int>(timeout->count()) : -1);
  if (ready < 0) return errno == EINTR ? WaitResult::kSignal : WaitResult::kFailed;
  if (ready == 0) return WaitResult::kTimeout;
  if (watched[1].revents != 0) return WaitResult::kSignal;
  // A hang-up without input left is seen by the read that follows, as its end of file.
  return WaitResult::kInput;
}

ReadResult TtyTerminal::Read(std::span<std::uint8_t> buffer) {
  const ReadOutcome read = ReadSome(fd_, buffer);
  return {read.count, read.ended, read.error};
}

TerminalSignal TtyTerminal::TakeSignal() { return TakeTerminalSignal(); }

WindowSize TtyTerminal::Size() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

void TtyTerminal::DiscardInput() { ::tcflush(fd_, TCIFLUSH); }

void TtyTerminal::Suspend() { StopAsSuspended(); }

int TtyTerminal::Resume() { return EnterRawMode(); }

}  // namespace platform
