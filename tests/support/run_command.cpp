/*
 * Launches a command with /dev/null as its input and a pipe on each of its two outputs, collects
 * both texts and turns the wait status into a result. RunCommand drains the pipes before it waits,
 * since a child blocked on a full pipe would never exit. When the deadline passes first,
 * StopAndWait takes the place of the plain wait; both reap the child. RunTool is the same run with
 * a fixed PATH.
 */
#include "support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/launch.h"

namespace test_support {
namespace {

// Owns both ends of a pipe. A closed end is held as -1, so closing it again does nothing and the
// destructor closes just what is left.
class Pipe {
 public:
  Pipe() {
    if (pipe2(ends_.data(), O_CLOEXEC) < 0) throw std::runtime_error(std::string("pipe2: ") + strerror(errno));
  }
  ~Pipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int ReadEnd() const { return ends_[0]; }
  int WriteEnd() const { return ends_[1]; }
  void CloseReadEnd() { CloseEnd(0); }
  void CloseWriteEnd() { CloseEnd(1); }

 private:
  void CloseEnd(int end) {
    if (ends_[end] >= 0) close(ends_[end]);
    ends_[end] = -1;
  }
  std::array<int, 2> ends_{-1, -1};
};

// Reads both pipes until both are closed or the deadline passes; false on the deadline.
bool ReadBoth(Pipe& outputPipe, Pipe& errorPipe, std::string& output, std::string& errors,
              std::chrono::steady_clock::time_point deadline) {
  Pipe* pipes[2] = {&outputPipe, &errorPipe};
  std::string* texts[2] = {&output, &errors};
  while (pipes[0]->ReadEnd() >= 0 || pipes[1]->ReadEnd() >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // poll skips an entry whose descriptor is -1, so once one pipe has ended the wait is for the
    // other alone.
    pollfd fds[2] = {{pipes[0]->ReadEnd(), POLLIN, 0}, {pipes[1]->ReadEnd(), POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("poll: ") + strerror(errno));
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // End of file or a real error ends this pipe; after EINTR it stays open and the next round
        // reads it again.
        pipes[i]->CloseReadEnd();
      }
    }
  }
  return true;
}

// A command past its time is asked to stop, so that a tool that makes Debian roots stops its step and
// removes its work; what is left of its process group after a minute is killed.
int StopAndWait(pid_t pid) {
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The negative pid signals the process group led by the command; the second call reaches the
  // command itself even when there is no such group. SIGKILL cannot be caught or ignored, so the
  // wait below needs no deadline.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

CommandResult RunCommand(const CommandOptions& options) {
  const int nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nullInput < 0) throw std::runtime_error(std::string("/dev/null: ") + strerror(errno));
  Pipe outputPipe;
  Pipe errorPipe;
  pid_t pid;
  try {
    pid = Launch({options.command, CleanEnvironment(options.environment), options.workingDirectory, {}},
                 {nullInput, outputPipe.WriteEnd(), errorPipe.WriteEnd(), options.withoutTerminal, false});
  } catch (...) {
    close(nullInput);
    throw;
  }
  close(nullInput);
  // The parent's copies must go before the reading starts: while it held a write end itself, read
  // would never report end of file and the run would last until its deadline.
  outputPipe.CloseWriteEnd();
  errorPipe.CloseWriteEnd();

  CommandResult result;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  result.timedOut = !ReadBoth(outputPipe, errorPipe, result.output, result.errors, deadline);
  int status = 0;
  if (result.timedOut) {
    status = StopAndWait(pid);
  } else {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  result.status = ExitStatus::FromWaitStatus(status);
  return result;
}

CommandResult RunTool(std::vector<std::string> command, std::chrono::seconds timeout) {
  CommandOptions options;
  options.command = std::move(command);
  options.environment = {{"PATH", kSystemPath}};
  options.timeout = timeout;
  return RunCommand(options);
}

}  // namespace test_support
