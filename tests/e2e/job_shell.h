#pragma once
// The program started from an interactive bash, the job-control shell a person types into: each command
// line is a job of its own, the shell takes the terminal back when its job stops and gives it to the job
// again at `fg`.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

#include "support/pty_session.h"
#include "support/temp_folder.h"
#include "support/vterm_screen.h"

namespace e2e {

class JobShell {
 public:
  JobShell();

  test_support::PtySession& Session() { return session_; }
  const test_support::TempFolder& Folder() const { return folder_; }

  // Starts the shell, waits for its prompt "$", then types `commandLine` and waits for the program's
  // first count prompt on row 3.
  testing::AssertionResult Run(const std::string& commandLine);
  // The program, when it is the shell's child; and when a wrapper shell runs it, the wrapper's child.
  pid_t Job() const;
  pid_t Program() const;

 private:
  test_support::TempFolder folder_;
  test_support::PtySession session_;
};

// The process's one child, or -1.
pid_t ChildOf(pid_t parent);

// The process's state as the kernel shows it ('R', 'S', 'T' for stopped ...); 0 once it has gone.
char ProcessState(pid_t pid);

// Nothing below `row`: what the shell wrote while the program was stopped is drawn over.
bool BlankBelow(const test_support::VtermScreen& screen, int row);

}  // namespace e2e
