/*
 * Runs a program in a pseudo-terminal and keeps what it writes twice: as raw bytes and as the
 * screen an emulator makes of them. The constructor opens the terminal, Start launches the program
 * on its slave side, and Pump alone reads the master, called by typing and by both waits so that
 * output keeps draining. Once ReapIfEnded or WaitForExit has collected the exit status, ended_
 * holds it and keeps later calls from signalling or waiting for a pid that is no longer the
 * program's.
 */
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "support/launch.h"
#include "support/run_command.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error SystemError(const std::string& what) { return std::runtime_error(what + ": " + strerror(errno)); }

// Rounds up, so 0.3 ms left gives 1 and not the 0 that callers take for time run out. A deadline
// already past gives 0, since poll would take a negative number as waiting forever.
std::chrono::milliseconds Until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

winsize WindowOf(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  return size;
}

}  // namespace

// The screen takes its size from options_, which is declared before it and so already filled; the
// parameter has been moved from by then.
PtySession::PtySession(PtyOptions options) : options_(std::move(options)), screen_(options_.columns, options_.rows) {
  winsize size = WindowOf(options_.columns, options_.rows);
  char name[256];
  // No termios given: the kernel's defaults, as a fresh terminal window has them.
  if (openpty(&master_, &slave_, name, nullptr, &size) < 0) throw SystemError("openpty");
  slaveName_ = name;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Non-blocking, so that Pump can read until nothing is left and Type notices a full input queue
  // instead of hanging in write.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !ended_) {
    // SIGKILL cannot be caught, so the blocking wait that follows comes to an end, and it leaves
    // no zombie behind.
    kill(pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (pidFd_ >= 0) close(pidFd_);
  close(slave_);
  close(master_);
}

void PtySession::Start() {
  if (pid_ > 0) throw std::logic_error("PtySession::Start called twice");
  const int output = options_.standardOutput >= 0 ? options_.standardOutput : slave_;
  pid_ = Launch({options_.command, CleanEnvironment(options_.environment), options_.workingDirectory, options_.limits},
                {slave_, output, slave_, true, true});
  // A failure here is no error: pidFd_ stays negative and WaitForActivity looks again at short
  // intervals instead.
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

std::string PtySession::TerminalSettings() const {
  // In the test's session: stty as a session leader could make the terminal its own controlling one.
  CommandOptions stty;
  stty.command = {"stty", "-a", "-F", slaveName_};
  stty.withoutTerminal = false;
  const CommandResult result = RunCommand(stty);
  if (result.status != ExitStatus::Code(0)) throw std::runtime_error("stty failed: " + result.errors);
  return result.output;
}

// The terminal may take only part of the bytes: if 4 of 10 go in, the view shrinks to the other 6
// and the loop goes on with those.
void PtySession::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) throw SystemError("write to the terminal");
    // The input queue is full: read the program's output meanwhile, so neither side waits on the other.
    pollfd ready{master_, POLLOUT | POLLIN, 0};
    // The result does not matter: after room, output or a timeout alike, the output is drained and
    // the write tried again.
    poll(&ready, 1, static_cast<int>(kPatience.count()));
    Pump();
  }
}

void PtySession::Resize(int columns, int rows) {
  winsize size = WindowOf(columns, rows);
  // A change of size makes the kernel send SIGWINCH to the terminal's foreground process group.
  if (ioctl(master_, TIOCSWINSZ, &size) < 0) throw SystemError("TIOCSWINSZ");
  // The emulator follows only once the kernel has taken the size, so both lay out lines at the
  // same width.
  screen_.Resize(columns, rows);
}

void PtySession::SendSignal(int signal) {
  // A program that has ended but is not yet reaped passes this check. Its zombie still holds the
  // pid, so the signal cannot reach another process.
  if (pid_ <= 0 || ended_) throw std::logic_error("SendSignal: the program is not running");
  if (kill(pid_, signal) < 0) throw SystemError("kill");
}

void PtySession::Pump() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      output_ += bytes;
      screen_.Feed(bytes);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return;  // EAGAIN: nothing more for now (the kept slave means no end of file)
  }
}

bool PtySession::ReapIfEnded() {
  if (ended_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  // Gives 0 while the program runs. The status can be collected only once, so it is stored for
  // every later call.
  const pid_t reaped = waitpid(pid_, &status, WNOHANG);
  if (reaped == pid_) ended_ = ExitStatus::FromWaitStatus(status);
  return ended_.has_value();
}

bool PtySession::Running() { return pid_ > 0 && !ReapIfEnded(); }

void PtySession::WaitForActivity(std::chrono::milliseconds timeout) {
  pollfd ready[2] = {{master_, POLLIN, 0}, {pidFd_, POLLIN, 0}};
  // Without a pidfd the end is noticed by looking again now and then.
  const auto wait = pidFd_ >= 0 ? timeout : std::min(timeout, std::chrono::milliseconds(10));
  // An interrupted poll counts as activity: the callers loop, look again and work out the time
  // left afresh.
  if (poll(ready, pidFd_ >= 0 ? 2 : 1, static_cast<int>(wait.count())) < 0 && errno != EINTR) {
    throw SystemError("poll");
  }
}

testing::AssertionResult PtySession::WaitUntil(std::string_view what, const ScreenCheck& check,
                                               std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Looked at before reading, so that the read that follows gets everything written before the end.
    const bool ended = ReapIfEnded();
    Pump();
    // Checked before the end and the deadline, so a program whose last output satisfies the check
    // still succeeds, and a timeout of 0 still gets one read and one look.
    if (check(screen_)) return testing::AssertionSuccess();
    if (ended) {
      return testing::AssertionFailure() << "the program ended (" << *ended_ << ") before " << what << "\n"
                                         << Describe();
    }
    const auto left = Until(deadline);
    if (left.count() == 0) {
      return testing::AssertionFailure() << "waited " << timeout.count() << " ms in vain until " << what << "\n"
                                         << Describe();
    }
    WaitForActivity(left);
  }
}

ExitStatus PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) throw std::logic_error("WaitForExit: the program was not started");
  const auto deadline = Clock::now() + timeout;
  while (!ReapIfEnded()) {
    const auto left = Until(deadline);
    if (left.count() == 0) {
      Pump();
      ADD_FAILURE() << "the program did not end within " << timeout.count() << " ms\n" << Describe();
      // The failure recorded above does not leave the function, which still owes its caller a
      // status; killing the program makes sure there is one. Had it ended just before, the wait
      // would give its own status.
      kill(pid_, SIGKILL);
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      ended_ = ExitStatus::FromWaitStatus(status);
      break;
    }
    WaitForActivity(left);
    Pump();  // keeps the output queue from filling while the program writes its last words
  }
  // The program may have written between the last read and its end; the open slave keeps those
  // bytes readable.
  Pump();
  return *ended_;
}

std::string PtySession::Describe() const {
  std::string text = screen_.Dump();
  constexpr std::size_t kTail = 200;
  // With 250 bytes of output the tail starts at 50; with 200 or fewer it is the whole output.
  const std::size_t from = output_.size() > kTail ? output_.size() - kTail : 0;
  text += "last bytes written:";
  for (std::size_t i = from; i < output_.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output_[i]);
    // The backslash is escaped too, as \x5c, so that a printed \x1b can only mean an escape byte
    // and not four typed characters.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text + "\n";
}

}  // namespace test_support
