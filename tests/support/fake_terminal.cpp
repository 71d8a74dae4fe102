/*
 * Plays a queue of steps to the program: Wait tells what kind of event is at the front, and Read
 * or TakeSignal then consumes it. Steps are met in order, so a signal queued behind typed bytes
 * stays hidden until those bytes are read. What the program writes goes both to a raw record and
 * to the emulator's screen.
 */
#include "support/fake_terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace test_support {

FakeTerminal::FakeTerminal(int columns, int rows) : screen_(columns, rows), size_{columns, rows} {}

FakeTerminal& FakeTerminal::Type(std::string_view bytes) {
  script_.emplace_back(std::string(bytes));
  return *this;
}

FakeTerminal& FakeTerminal::Quiet(std::chrono::milliseconds duration) {
  script_.emplace_back(duration);
  return *this;
}

FakeTerminal& FakeTerminal::Signal(platform::TerminalSignal signal) {
  script_.emplace_back(signal);
  return *this;
}

FakeTerminal& FakeTerminal::Gone(int error) {
  script_.emplace_back(End{error});
  return *this;
}

FakeTerminal& FakeTerminal::WaitFails(int error) {
  script_.emplace_back(WaitFailure{error});
  return *this;
}

void FakeTerminal::ResizeWindow(int columns, int rows) {
  // Size and screen change at once, and the signal goes to the front, so the program meets it
  // before input already queued.
  size_ = {columns, rows};
  screen_.Resize(columns, rows);
  script_.emplace_front(platform::TerminalSignal::kResize);
}

FakeTerminal& FakeTerminal::Resized(int columns, int rows) {
  script_.emplace_back(platform::WindowSize{columns, rows});
  return *this;
}

int FakeTerminal::Write(std::string_view bytes) {
  ++writeCalls_;
  // A failing write is still counted, but its bytes reach neither the record nor the screen.
  if (writeError_ != 0) return writeError_;
  output_ += bytes;
  screen_.Feed(bytes);
  return 0;
}

platform::WaitResult FakeTerminal::Wait(std::optional<std::chrono::milliseconds> timeout) {
  while (!script_.empty()) {
    Step& next = script_.front();
    if (std::holds_alternative<platform::TerminalSignal>(next) || std::holds_alternative<platform::WindowSize>(next)) {
      return platform::WaitResult::kSignal;
    }
    if (const auto* failure = std::get_if<WaitFailure>(&next)) {
      // The step stays at the front, so later waits fail in the same way.
      errno = failure->error;
      return platform::WaitResult::kFailed;
    }
    if (std::holds_alternative<std::string>(next) || std::holds_alternative<End>(next)) {
      return platform::WaitResult::kInput;
    }
    auto& quiet = std::get<std::chrono::milliseconds>(next);
    // With Quiet(500) and waits of 200, the first two time out and leave 300, then 100. The third
    // outlasts the quiet, so the clock moves by 100 and the loop looks at the next step.
    if (timeout && *timeout <= quiet) {
      now_ += *timeout;
      quiet -= *timeout;
      if (quiet.count() == 0) script_.pop_front();
      return platform::WaitResult::kTimeout;
    }
    now_ += quiet;
    script_.pop_front();  // the quiet time passes while the program waits without a limit
  }
  if (timeout) return platform::WaitResult::kTimeout;
  throw OutOfInput();
}

platform::ReadResult FakeTerminal::Read(std::span<std::uint8_t> buffer) {
  if (!script_.empty() && std::holds_alternative<End>(script_.front())) {
    return {0, true, std::get<End>(script_.front()).error};  // and stays gone
  }
  if (script_.empty() || !std::holds_alternative<std::string>(script_.front())) return {};
  std::string& bytes = std::get<std::string>(script_.front());
  // Bytes that do not fit stay at the front for the next read: "abcde" read into 3 bytes gives
  // "abc", then "de".
  const std::size_t count = std::min(buffer.size(), bytes.size());
  std::memcpy(buffer.data(), bytes.data(), count);
  bytes.erase(0, count);
  if (bytes.empty()) script_.pop_front();
  return {count, false, 0};
}

platform::TerminalSignal FakeTerminal::TakeSignal() {
  if (!script_.empty() && std::holds_alternative<platform::WindowSize>(script_.front())) {
    const auto [columns, rows] = std::get<platform::WindowSize>(script_.front());
    // This step must go before ResizeWindow puts kResize at the front; the second call then finds
    // and returns that signal.
    script_.pop_front();
    ResizeWindow(columns, rows);
    return TakeSignal();
  }
  if (script_.empty() || !std::holds_alternative<platform::TerminalSignal>(script_.front())) {
    return platform::TerminalSignal::kNone;
  }
  const auto signal = std::get<platform::TerminalSignal>(script_.front());
  script_.pop_front();
  return signal;
}

void FakeTerminal::Suspend() {
  ++suspensions_;
  outputAtSuspension_ = output_;
  script_.emplace_front(platform::TerminalSignal::kContinue);
}

int FakeTerminal::Resume() {
  ++resumes_;
  return resumeError_;
}

void FakeTerminal::DiscardInput() {
  // Typed steps go from the whole script, also those behind a quiet time or a signal; the other
  // steps keep their order.
  inputDiscarded_ = true;
  std::erase_if(script_, [](const Step& step) { return std::holds_alternative<std::string>(step); });
}

}  // namespace test_support
