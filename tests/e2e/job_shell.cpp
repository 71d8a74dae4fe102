/*
 * Runs a command line as a job of an interactive bash on a pseudo-terminal and finds its processes
 * through /proc. Run has to come first, since it starts the shell. Job and Program then walk down
 * from the shell's pid afresh at each call, so their answers change as processes come and go.
 */
#include "job_shell.h"

#include <fstream>

#include "program_under_test.h"

namespace e2e {
namespace {

// Without the startup files nothing replaces the "$ " prompt that Run waits for.
test_support::PtyOptions ShellOptions(const test_support::TempFolder& folder) {
  test_support::PtyOptions options = ProgramOptions({{"PS1", "$ "}, {"HOME", folder.Path().string()}});
  options.command = {"/bin/bash", "--norc", "--noprofile", "-i"};
  options.workingDirectory = folder.Path().string();
  return options;
}

}  // namespace

// folder_ is declared before session_, so its path exists when the options are built.
JobShell::JobShell() : session_(ShellOptions(folder_)) {}

testing::AssertionResult JobShell::Run(const std::string& commandLine) {
  session_.Start();
  if (auto prompt =
          session_.WaitUntil("the shell's prompt", [](const test_support::VtermScreen& s) { return s.Row(1) == "$"; });
      !prompt) {
    return prompt;
  }
  session_.Type(commandLine + "\r");
  return session_.WaitUntil("the program's first prompt", PromptWaitsOn(3));
}

pid_t JobShell::Job() const { return ChildOf(session_.Pid()); }

pid_t JobShell::Program() const {
  const pid_t job = Job();
  const pid_t below = ChildOf(job);
  return below > 0 ? below : job;
}

// A failed read leaves -1 in place; of several children the first listed is taken.
pid_t ChildOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // "pid (name) S ...": the name may hold blanks and parentheses, the state follows the last ')'.
  const std::size_t nameEnd = line.rfind(')');
  // In "7 (a) b) T 1" the last ')' is at 7, so the state is at 9.
  return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : 0;
}

bool BlankBelow(const test_support::VtermScreen& screen, int row) {
  for (int below = row + 1; below <= screen.Rows(); ++below) {
    if (!screen.Row(below).empty()) return false;
  }
  return true;
}

}  // namespace e2e
