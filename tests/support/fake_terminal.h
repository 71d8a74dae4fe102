#pragma once
// A terminal in memory for unit tests: keys are typed into a script, time passes only when the script
// or the test says so, and what the program writes is read back through a real terminal emulator, cell by cell.

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/terminal/terminal_port.h"
#include "support/vterm_screen.h"

namespace test_support {

// Thrown when the program waits for a key and the script has none left.
struct OutOfInput : std::runtime_error {
  OutOfInput() : std::runtime_error("the program waits for a key the test did not type") {}
};

class FakeTerminal final : public platform::TerminalPort {
 public:
  explicit FakeTerminal(int columns = 80, int rows = 25);

  // Script: bytes that arrive in one read; a quiet time with nothing typed; a signal.
  FakeTerminal& Type(std::string_view bytes);
  FakeTerminal& Quiet(std::chrono::milliseconds duration);
  FakeTerminal& Signal(platform::TerminalSignal signal);
  // The terminal goes away: the read gets its end of file (0) or fails with `error`.
  FakeTerminal& Gone(int error);
  // The wait itself fails with `error`, as a poll that cannot go on.
  FakeTerminal& WaitFails(int error);
  // The window takes a new size, and SIGWINCH comes: now, or as a step of the script (the console
  // looks at the size once it takes the signal).
  void ResizeWindow(int columns, int rows);
  FakeTerminal& Resized(int columns, int rows);
  // Time passes while the program works, as far as the console's frames are concerned.
  void Elapse(std::chrono::milliseconds duration) { now_ += duration; }
  // Something else writes to the terminal, as a shell does while the program is suspended.
  void ScribbleOnScreen(std::string_view bytes) { screen_.Feed(bytes); }

  const VtermScreen& Screen() const { return screen_; }
  const std::string& Output() const { return output_; }  // every byte written, in order
  int WriteCalls() const { return writeCalls_; }
  bool Restored() const { return restored_; }
  int Suspensions() const { return suspensions_; }
  // What had been written when the program last stopped.
  const std::string& OutputAtSuspension() const { return outputAtSuspension_; }
  bool InputDiscarded() const { return inputDiscarded_; }
  // When set, every write fails with this errno.
  void FailWritesWith(int error) { writeError_ = error; }

  int Write(std::string_view bytes) override;
  platform::WaitResult Wait(std::optional<std::chrono::milliseconds> timeout) override;
  platform::ReadResult Read(std::span<std::uint8_t> buffer) override;
  platform::TerminalSignal TakeSignal() override;
  platform::WindowSize Size() override { return size_; }
  void DiscardInput() override;
  // The program stops; as it goes on, SIGCONT comes.
  void Suspend() override;
  int Resume() override;
  int Resumes() const { return resumes_; }
  // When set, taking the program's mode again after a stop fails with this errno.
  void FailResumeWith(int error) { resumeError_ = error; }
  void Restore() override { restored_ = true; }
  std::chrono::steady_clock::time_point Now() override { return now_; }

 private:
  struct End {
    int error;
  };
  struct WaitFailure {
    int error;
  };
  using Step = std::variant<std::string, std::chrono::milliseconds, platform::TerminalSignal, End, WaitFailure,
                            platform::WindowSize>;
  std::deque<Step> script_;
  VtermScreen screen_;
  platform::WindowSize size_;
  std::chrono::steady_clock::time_point now_;
  std::string output_;
  int writeCalls_ = 0;
  int writeError_ = 0;
  bool restored_ = false;
  bool inputDiscarded_ = false;
  int suspensions_ = 0;
  int resumes_ = 0;
  std::string outputAtSuspension_;
  int resumeError_ = 0;
};

}  // namespace test_support
