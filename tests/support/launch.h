#pragma once
// Starts a command as a child process with the standard streams, session and directory a test chose.

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// A resource limit the child starts with, as `ulimit` or `prlimit` would set it (soft and hard).
struct ResourceLimit {
  int resource;  // RLIMIT_STACK, RLIMIT_FSIZE, RLIMIT_NOFILE ...
  rlim_t value;
};

struct LaunchRequest {
  std::vector<std::string> command;      // the program (searched in PATH when it has no '/') and its arguments
  std::vector<std::string> environment;  // NAME=value strings: the child's whole environment
  std::string workingDirectory;          // empty: the test's own
  std::vector<ResourceLimit> limits;
};

struct ChildStreams {
  int input;
  int output;
  int error;
  bool newSession;          // setsid(): the child loses the test's controlling terminal
  bool inputIsControlling;  // with newSession: `input` (a terminal) becomes the controlling terminal
};

// Forks and execs; the child gets default signal dispositions, no blocked signals and no other open
// descriptors. Throws std::runtime_error when the command cannot be started.
pid_t Launch(const LaunchRequest& request, const ChildStreams& streams);

}  // namespace test_support
