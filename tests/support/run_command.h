#pragma once
// Runs a command to its end with its output captured: with no controlling terminal at all (as from cron
// or a pipeline), or in the test's own session (for `stty -F`, which must not take the terminal it asks).

#include <chrono>
#include <string>
#include <vector>

#include "support/child_environment.h"
#include "support/exit_status.h"

namespace test_support {

struct CommandOptions {
  std::vector<std::string> command;
  EnvironmentChanges environment;  // on top of the clean environment
  std::string workingDirectory;    // empty: the test's own
  bool withoutTerminal = true;     // setsid(), so no controlling terminal; standard input is /dev/null either way
  std::chrono::milliseconds timeout = std::chrono::seconds(10);
};

struct CommandResult {
  std::string output;  // standard output
  std::string errors;  // standard error
  ExitStatus status;
  bool timedOut = false;  // stopped after the timeout (TERM, then KILL for its process group)
};

CommandResult RunCommand(const CommandOptions& options);

// PATH as root has it on Debian: package scripts need the sbin folders (ldconfig, start-stop-daemon).
inline constexpr const char* kSystemPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// A system tool (dpkg, lintian, git ...) with that PATH only and no terminal, stopped after `timeout`.
CommandResult RunTool(std::vector<std::string> command, std::chrono::seconds timeout);

}  // namespace test_support
