// morse-bench-spawn RESULT_FD PROGRAM [ARGS...]
//
// Starts PROGRAM as its own child, waits for it, and writes to RESULT_FD one line:
//   "<wait status> <wall nanoseconds> <peak resident KiB>"
// Why a process of its own: the kernel's peak-memory figure (ru_maxrss) keeps the largest resident size
// a process had before exec as well, so a command forked straight from the benchmark driver would be
// charged for the driver's own memory. This stub uses only the C library and little memory, so the peak
// it reports is the command's own. The clock runs from just before fork to the reap.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

long long NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RESULT_FD PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const int resultFd = std::atoi(argv[1]);
  // The command must not inherit the result pipe: the driver reads its end of file as "stub done".
  fcntl(resultFd, F_SETFD, FD_CLOEXEC);

  const long long start = NowNanoseconds();
  const pid_t pid = fork();
  if (pid < 0) return 3;
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 4;
  }
  const long long wall = NowNanoseconds() - start;

  char line[96];
  const int length = std::snprintf(line, sizeof line, "%d %lld %ld\n", status, wall, usage.ru_maxrss);
  if (write(resultFd, line, static_cast<size_t>(length)) != length) return 5;
  return 0;
}
