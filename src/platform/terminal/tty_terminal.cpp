#include "platform/terminal/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

std::optional<TtyTerminal> TtyTerminal::Open(std::string& failure) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure = std::strerror(errno);
    return std::nullopt;
  }
  if (const int error = SaveTerminalMode(fd); error != 0) {
    failure = std::strerror(error);
    ::close(fd);
    return std::nullopt;
  }
  return TtyTerminal(fd);
}

TtyTerminal::TtyTerminal(TtyTerminal&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TtyTerminal::~TtyTerminal() {
  if (fd_ < 0) return;
  Restore();
  ::close(fd_);
}

void TtyTerminal::Restore() { RestoreTerminalMode(); }

int TtyTerminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

WaitResult TtyTerminal::Wait(std::optional<std::chrono::milliseconds> timeout) {
  pollfd watched[2] = {{fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  const int ready = ::poll(watched, 2, timeout ? static_cast<int>(timeout->count()) : -1);
  if (ready < 0) return errno == EINTR ? WaitResult::kSignal : WaitResult::kFailed;
  if (ready == 0) return WaitResult::kTimeout;
  if (watched[1].revents != 0) return WaitResult::kSignal;
  // A hang-up without input left is seen by the read that follows, as its end of file.
  return WaitResult::kInput;
}

ReadResult TtyTerminal::Read(std::span<std::uint8_t> buffer) {
  const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
  if (count > 0) return {static_cast<std::size_t>(count), false, 0};
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  return {0, true, count < 0 ? errno : 0};  // the terminal has gone away
}

TerminalSignal TtyTerminal::TakeSignal() { return TakeTerminalSignal(); }

WindowSize TtyTerminal::Size() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

void TtyTerminal::DiscardInput() { ::tcflush(fd_, TCIFLUSH); }

void TtyTerminal::Suspend() {
  RestoreTerminalMode();
  StopAsSuspended();
  EnterRawMode();
}

}  // namespace platform
