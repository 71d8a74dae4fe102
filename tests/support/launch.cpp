#include "support/launch.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace test_support {
namespace {

std::vector<char*> PointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

void CloseAllFrom(int first, int last) {
  if (first > last) return;
  if (close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) == 0) return;
  for (int fd = first; fd <= last && fd < 4096; ++fd) close(fd);
}

// Runs in the child between fork and exec, so it only makes system calls. Returns only on failure, with
// `errorReport` naming where the pipe to the parent now is.
void BecomeCommand(const ChildStreams& streams, int& errorReport, char* const argv[], char* const envp[],
                   const char* directory, const std::vector<ResourceLimit>& limits) {
  if (streams.newSession && setsid() < 0) return;
  if (streams.newSession && streams.inputIsControlling && ioctl(streams.input, TIOCSCTTY, 0) < 0) return;
  // Copies above 2 first: the test's own descriptors may be 0, 1 or 2 if the runner closed its streams.
  const int input = fcntl(streams.input, F_DUPFD, 3);
  const int output = fcntl(streams.output, F_DUPFD, 3);
  const int error = fcntl(streams.error, F_DUPFD, 3);
  const int report = fcntl(errorReport, F_DUPFD_CLOEXEC, 3);
  if (input < 0 || output < 0 || error < 0 || report < 0) return;
  if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0) return;
  CloseAllFrom(3, report - 1);
  CloseAllFrom(report + 1, 1 << 20);
  errorReport = report;
  // The test runner may ignore or block signals; the program must start as it would from a shell.
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (directory[0] != '\0' && chdir(directory) < 0) return;
  for (const ResourceLimit& limit : limits) {
    const rlimit value{limit.value, limit.value};
    if (setrlimit(limit.resource, &value) < 0) return;
  }
  execvpe(argv[0], argv, envp);
}

}  // namespace

pid_t Launch(const LaunchRequest& request, const ChildStreams& streams) {
  if (request.command.empty()) throw std::invalid_argument("Launch: no command");
  std::vector<char*> argv = PointersTo(request.command);
  std::vector<char*> envp = PointersTo(request.environment);
  // The child reports a failed start through this pipe; exec closes it, so an empty read means started.
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) < 0) throw std::runtime_error(std::string("pipe2: ") + strerror(errno));
  const pid_t pid = fork();
  if (pid < 0) {
    close(errorPipe[0]);
    close(errorPipe[1]);
    throw std::runtime_error(std::string("fork: ") + strerror(errno));
  }
  if (pid == 0) {
    close(errorPipe[0]);
    int errorReport = errorPipe[1];
    BecomeCommand(streams, errorReport, argv.data(), envp.data(), request.workingDirectory.c_str(), request.limits);
    const int failure = errno;
    [[maybe_unused]] const ssize_t reported = write(errorReport, &failure, sizeof failure);
    _exit(127);
  }
  close(errorPipe[1]);
  int failure = 0;
  ssize_t got;
  do {
    got = read(errorPipe[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (got == sizeof failure) {
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot start " + request.command[0] + ": " + strerror(failure));
  }
  return pid;
}

}  // namespace test_support
