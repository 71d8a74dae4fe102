#include "platform/terminal/terminal_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/system/io_calls.h"

namespace platform {
namespace {

int terminalFd = -1;
termios found{};
// Set before the settings change and cleared only once they are back, so that a signal that comes in
// between restores them rather than leaving them half done.
volatile sig_atomic_t changed = 0;
std::array<char, 64> dyingReset{};
std::size_t dyingResetLength = 0;

}  // namespace

int SaveTerminalMode(int fd) {
  if (terminalFd >= 0) return 0;
  if (::tcgetattr(fd, &found) != 0) return errno;
  terminalFd = fd;
  return 0;
}

int EnterRawMode() {
  termios raw = found;
  // Ctrl-S and Ctrl-Q reach the program; every line end it writes is its own CR LF. ISIG stays, so that
  // Ctrl-C breaks and Ctrl-Z suspends as in any terminal program.
  raw.c_iflag &= ~(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  changed = 1;
  if (const int error = SetMode(terminalFd, raw); error != 0) {
    RestoreTerminalMode();
    return error;
  }
  return 0;
}

void RestoreTerminalMode() {
  if (changed == 0) return;
  const int savedErrno = errno;
  // TCSANOW: what was written is already processed in raw mode, and nothing waits for the output to drain.
  SetMode(terminalFd, found);
  changed = 0;
  errno = savedErrno;
}

bool ShellHasTheTerminal() {
  const pid_t foreground = ::tcgetpgrp(terminalFd);
  return foreground > 0 && foreground != ::getpgrp();
}

void KeepColourResetForHandlers(std::string_view reset) {
  dyingResetLength = reset.size() <= dyingReset.size() ? reset.size() : 0;
  std::memcpy(dyingReset.data(), reset.data(), dyingResetLength);
}

// The terminal is open without blocking: one write takes what room there is, and a terminal that takes
// no output (its flow stopped, a stuck link) gets no reset rather than holding the handler up.
void RestoreTerminalInHandler() {
  if (changed == 0) return;
  WriteOnce(terminalFd, std::string_view(dyingReset.data(), dyingResetLength));
  RestoreTerminalMode();
}

}  // namespace platform
