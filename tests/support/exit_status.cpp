/*
 * Turns a wait status into a value that compares and prints, testing for a signal first because
 * WEXITSTATUS means something only after a normal exit.
 */
#include "support/exit_status.h"

#include <sys/wait.h>

#include <cstring>

namespace test_support {

ExitStatus ExitStatus::FromWaitStatus(int status) {
  if (WIFSIGNALED(status)) return Signal(WTERMSIG(status));
  return Code(WEXITSTATUS(status));
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.signalled) return out << "signal " << status.value << " (" << strsignal(status.value) << ")";
  return out << "exit code " << status.value;
}

}  // namespace test_support
