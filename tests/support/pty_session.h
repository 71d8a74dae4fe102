#pragma once
// A program running in a real pseudo-terminal, as a person would run it from a terminal window: the
// terminal is its controlling terminal, keys are typed into it, and what it writes is read back through
// a terminal emulator.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_environment.h"
#include "support/exit_status.h"
#include "support/launch.h"
#include "support/vterm_screen.h"

namespace test_support {

// Long enough for a loaded machine and a sanitizer build; a passing test never waits this long.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(10);

struct PtyOptions {
  std::vector<std::string> command;  // the program and its arguments
  int columns = 80;
  int rows = 25;
  std::string workingDirectory;    // empty: the test's own
  EnvironmentChanges environment;  // on top of the clean environment (TERM=xterm-256color, LANG=C.UTF-8)
  std::vector<ResourceLimit> limits;
  int standardOutput = -1;  // a descriptor for the program's standard output; -1: the terminal
};

class PtySession {
 public:
  using ScreenCheck = std::function<bool(const VtermScreen&)>;

  // Opens the pseudo-terminal; Start() runs the command in it, so the terminal can be inspected first.
  explicit PtySession(PtyOptions options);
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Start();

  // The terminal's device name (/dev/pts/N). It outlives the program: the session keeps it open.
  const std::string& SlaveName() const { return slaveName_; }
  // What `stty -a -F <slave>` says about the terminal's settings.
  std::string TerminalSettings() const;

  // Bytes as the keyboard sends them; see keys.h for named keys.
  void Type(std::string_view bytes);
  // The window takes a new size; the kernel then sends SIGWINCH to the program.
  void Resize(int columns, int rows);
  void SendSignal(int signal);

  // Reads what the program wrote until `check` holds on the screen. Fails (with the screen) when the
  // timeout passes or the program ends before it holds. Use as ASSERT_TRUE(session.WaitUntil(...)).
  testing::AssertionResult WaitUntil(std::string_view what, const ScreenCheck& check,
                                     std::chrono::milliseconds timeout = kPatience);
  // Waits for the program to end and reads all it wrote. After the timeout it records a failure and
  // kills the program.
  ExitStatus WaitForExit(std::chrono::milliseconds timeout = kPatience);
  // Whether the program has not ended yet.
  bool Running();

  // Reads what the program wrote so far without waiting.
  void Pump();
  const VtermScreen& Screen() const { return screen_; }
  // Every byte the program wrote, in order.
  const std::string& Output() const { return output_; }
  pid_t Pid() const { return pid_; }

 private:
  bool ReapIfEnded();
  // Waits at most `timeout` for output or the program's end.
  void WaitForActivity(std::chrono::milliseconds timeout);
  std::string Describe() const;

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the terminal and the program's last output survive its end
  std::string slaveName_;
  pid_t pid_ = -1;
  int pidFd_ = -1;  // readable when the program ends; -1 where the kernel has no pidfd
  std::optional<ExitStatus> ended_;
  VtermScreen screen_;
  std::string output_;
};

}  // namespace test_support
