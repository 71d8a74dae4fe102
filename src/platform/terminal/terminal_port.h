#pragma once
// What the console needs of a terminal: bytes out, bytes in with a timed wait, its size, the signals
// that concern it, and a clock. The real one is the controlling terminal; tests use one in memory.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

struct WindowSize {
  int columns = 80;
  int rows = 25;
};

// What happened to the terminal while the program was not looking, in the order the console acts on it.
// kContinue: the program goes on after a stop of any kind (Ctrl-Z, SIGSTOP, SIGTTIN, SIGTTOU), with the
// terminal as the shell left it.
enum class TerminalSignal { kNone, kBreak, kSuspend, kContinue, kResize };

// kFailed: the wait itself failed (errno says why), and waiting again would fail again.
enum class WaitResult { kInput, kTimeout, kSignal, kFailed };

// What a read got: bytes (none when a signal interrupted it), or the end of the terminal: end of file
// (error 0) or the errno of the failure.
struct ReadResult {
  std::size_t count = 0;
  bool ended = false;
  int error = 0;
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Sends all the bytes; returns 0 or the errno of the failure.
  virtual int Write(std::string_view bytes) = 0;
  // Waits for typed bytes, a signal, or the end of the timeout (none: wait as long as it takes).
  virtual WaitResult Wait(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Reads what has been typed, after Wait said there is input.
  virtual ReadResult Read(std::span<std::uint8_t> buffer) = 0;
  // The next signal that came, or kNone; does not wait.
  virtual TerminalSignal TakeSignal() = 0;
  virtual WindowSize Size() = 0;
  // Throws away what has been typed and not read (the break empties the keyboard buffer).
  virtual void DiscardInput() = 0;
  // Gives the terminal back to the shell and stops the program; returns once it is continued. The
  // continue comes as kContinue, as after any other stop; so it does where the stop did not happen, or
  // where a continue had answered Ctrl-Z before the program stopped.
  virtual void Suspend() = 0;
  // Takes the program's mode again after a stop; returns 0, or the errno with the terminal left as
  // the shell had it.
  virtual int Resume() = 0;
  // Puts the terminal back exactly as it was found. The last thing the console does.
  virtual void Restore() = 0;
  // The time the console counts its frames by.
  virtual std::chrono::steady_clock::time_point Now() = 0;
};

}  // namespace platform
