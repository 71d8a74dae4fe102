#pragma once
// How a child process ended: its exit code, or the signal that ended it.

#include <ostream>

namespace test_support {

struct ExitStatus {
  static ExitStatus Code(int code) { return {false, code}; }
  static ExitStatus Signal(int signal) { return {true, signal}; }
  // From the status word waitpid() fills in.
  static ExitStatus FromWaitStatus(int status);

  bool signalled = false;
  int value = 0;  // the exit code, or the signal number when signalled

  bool operator==(const ExitStatus&) const = default;
};

// "exit code 0", "signal 15 (Terminated)": readable in a failed EXPECT_EQ.
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

}  // namespace test_support
