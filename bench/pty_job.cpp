#include "pty_job.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace bench {
namespace {

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// The same small, fixed environment for every command, so that the figures do not depend on who runs them.
const std::vector<std::string> kEnvironment = {
    "PATH=/usr/local/bin:/usr/bin:/bin",
    "TERM=xterm-256color",
    "LANG=C.UTF-8",
};

std::vector<char*> PointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// How many bytes a fresh terminal echoes for the keys: CR becomes LF and echoes as CR LF, other control
// characters echo as ^X.
std::size_t EchoLength(std::string_view keys) {
  std::size_t length = 0;
  for (const char key : keys) {
    const auto byte = static_cast<unsigned char>(key);
    if (byte == '\r' || byte == '\n' || (byte < 0x20 && byte != '\t')) {
      length += 2;
    } else {
      length += 1;
    }
  }
  return length;
}

timespec TimespecOf(std::chrono::nanoseconds span) {
  if (span.count() < 0) span = std::chrono::nanoseconds(0);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// Runs in the child between fork and exec: system calls only.
[[noreturn]] void BecomeSpawner(int slave, int report, char* const argv[], char* const envp[], const char* directory) {
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) < 0) _exit(126);
  if (dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0 || dup2(report, 3) < 0) _exit(126);
  close_range(4, ~0U, 0);
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (directory[0] != '\0' && chdir(directory) < 0) _exit(126);
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

PtyJob::PtyJob(JobRequest request) : request_(std::move(request)) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(request_.columns);
  size.ws_row = static_cast<unsigned short>(request_.rows);
  // No settings given: the kernel's defaults, as a fresh terminal window has them.
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) < 0) throw SystemError("openpty");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  Type(request_.typedAhead);
  // The echo comes from the kernel, not from the command: wait for all of it, then forget it.
  const std::size_t echo = EchoLength(request_.typedAhead);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (output_.size() < echo && Clock::now() < deadline) {
    pollfd ready{master_, POLLIN, 0};
    poll(&ready, 1, 100);
    ReadAvailable();
  }
  if (output_.size() != echo) throw std::runtime_error("the terminal did not echo the typed-ahead keys");
  output_.clear();
}

PtyJob::~PtyJob() {
  if (spawner_ > 0) {
    kill(-spawner_, SIGKILL);  // the spawner leads its own session and process group
    int status = 0;
    while (waitpid(spawner_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (report_ >= 0) close(report_);
  close(slave_);
  close(master_);
}

void PtyJob::Start() {
  if (spawner_ > 0) throw std::logic_error("PtyJob::Start called twice");
  std::vector<std::string> arguments = {request_.spawner, "3"};
  arguments.insert(arguments.end(), request_.command.begin(), request_.command.end());
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(kEnvironment);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) < 0) throw SystemError("pipe2");
  spawner_ = fork();
  if (spawner_ < 0) throw SystemError("fork");
  if (spawner_ == 0) BecomeSpawner(slave_, pipeEnds[1], argv.data(), envp.data(), request_.workingDirectory.c_str());
  close(pipeEnds[1]);
  report_ = pipeEnds[0];
  fcntl(report_, F_SETFL, fcntl(report_, F_GETFL) | O_NONBLOCK);
}

void PtyJob::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      ReadAvailable();  // the input queue is full: keep the command's output flowing meanwhile
      pollfd ready{master_, POLLOUT, 0};
      poll(&ready, 1, 10);
    } else if (!(written < 0 && errno == EINTR)) {
      throw SystemError("write to the terminal");
    }
  }
}

void PtyJob::ReadAvailable() {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      output_.append(buffer, static_cast<std::size_t>(got));
    } else if (!(got < 0 && errno == EINTR)) {
      return;  // EAGAIN: nothing more for now (the kept slave means no end of file)
    }
  }
}

void PtyJob::ReadReport() {
  char buffer[256];
  for (;;) {
    const ssize_t got = read(report_, buffer, sizeof buffer);
    if (got > 0) {
      reportLine_.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      reportDone_ = true;
      return;
    } else if (errno != EINTR) {
      return;
    }
  }
}

bool PtyJob::WaitForActivity(std::chrono::milliseconds timeout) {
  pollfd ready[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
  const timespec wait = TimespecOf(timeout);
  const int count = ppoll(ready, reportDone_ ? 1 : 2, &wait, nullptr);
  if (count < 0 && errno != EINTR) throw SystemError("ppoll");
  if (!reportDone_ && ready[1].revents != 0) ReadReport();
  return count > 0;
}

bool PtyJob::ReadUntil(const OutputCheck& check, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const bool ended = Ended();  // looked at first, so that the read below has all the command wrote
    ReadAvailable();
    if (check(output_)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (ended || left.count() <= 0) return false;
    WaitForActivity(left);
  }
}

std::size_t PtyJob::ReadFor(std::chrono::milliseconds span) {
  const std::size_t before = output_.size();
  const auto deadline = Clock::now() + span;
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    WaitForActivity(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                    std::chrono::milliseconds(1));
    ReadAvailable();
  }
  return output_.size() - before;
}

JobResult PtyJob::Finish(std::chrono::milliseconds timeout) {
  if (spawner_ <= 0) throw std::logic_error("PtyJob::Finish: not started");
  const auto deadline = Clock::now() + timeout;
  while (!reportDone_ && Clock::now() < deadline) {
    WaitForActivity(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()) +
                    std::chrono::milliseconds(1));
    ReadAvailable();  // keeps the output queue from filling while the command writes its last words
  }
  if (!reportDone_) kill(-spawner_, SIGKILL);
  int status = 0;
  while (waitpid(spawner_, &status, 0) < 0 && errno == EINTR) {
  }
  spawner_ = -1;
  ReadAvailable();

  JobResult result;
  long long wall = 0;
  if (std::sscanf(reportLine_.c_str(), "%d %lld %ld", &result.waitStatus, &wall, &result.peakKiB) != 3) {
    throw std::runtime_error("the command did not end in time (or the spawner failed): " + request_.command.front());
  }
  result.wall = std::chrono::nanoseconds(wall);
  result.output = output_;
  return result;
}

}  // namespace bench
