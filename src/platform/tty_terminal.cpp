#include "platform/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal_signals.h"

namespace platform {

std::optional<TtyTerminal> TtyTerminal::Open(std::string& failure) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure = std::strerror(errno);
    return std::nullopt;
  }
  termios original{};
  if (::tcgetattr(fd, &original) != 0) {
    failure = std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  TtyTerminal terminal(fd, original);
  InstallTerminalSignals(fd, original);
  terminal.EnterRawMode();
  return terminal;
}

TtyTerminal::TtyTerminal(int fd, const termios& original) : fd_(fd), original_(original) {}

TtyTerminal::TtyTerminal(TtyTerminal&& other) noexcept
    : fd_(other.fd_), original_(other.original_), raw_(other.raw_) {
  other.fd_ = -1;
  other.raw_ = false;
}

TtyTerminal::~TtyTerminal() {
  if (fd_ < 0) return;
  Restore();
  ::close(fd_);
}

void TtyTerminal::EnterRawMode() {
  termios raw = original_;
  // No line editing, no echo, no flow control (Ctrl-S and Ctrl-Q reach the program), no translation
  // of CR or LF, no output processing: every line end the program writes is its own CR LF. The signal
  // keys stay on, so that Ctrl-C breaks and Ctrl-Z suspends as in any terminal program.
  raw.c_iflag &= ~(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  while (::tcsetattr(fd_, TCSANOW, &raw) != 0 && errno == EINTR) {
  }
  raw_ = true;
}

void TtyTerminal::Restore() {
  if (!raw_) return;
  raw_ = false;
  while (::tcsetattr(fd_, TCSADRAIN, &original_) != 0 && errno == EINTR) {
  }
}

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
  if (ready < 0) return WaitResult::kSignal;  // EINTR: a signal came
  if (ready == 0) return WaitResult::kTimeout;
  if (watched[1].revents != 0) return WaitResult::kSignal;
  return WaitResult::kInput;
}

std::size_t TtyTerminal::Read(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    if (count > 0) return static_cast<std::size_t>(count);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    // End of file or an error: the terminal has gone away. End as a hangup ends a terminal program.
    ::raise(SIGHUP);
    return 0;
  }
}

TerminalSignal TtyTerminal::TakeSignal() { return TakeTerminalSignal(); }

WindowSize TtyTerminal::Size() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return {size.ws_col, size.ws_row};
}

void TtyTerminal::DiscardInput() { ::tcflush(fd_, TCIFLUSH); }

void TtyTerminal::Suspend() {
  Restore();
  StopAsSuspended();
  EnterRawMode();
}

}  // namespace platform
