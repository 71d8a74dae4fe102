#pragma once
// The controlling terminal, /dev/tty, whatever standard input and output are. Its settings as found
// are saved when it opens; raw mode and its undoing belong to terminal_mode.h. It is read without
// blocking: a signal that comes between the wait and the read (Ctrl-C empties what was typed) sends
// the read back to the wait, where the signal is seen.

#include <optional>
#include <string>

#include "platform/terminal/terminal_port.h"

namespace platform {

class TtyTerminal final : public TerminalPort {
 public:
  // Opens the terminal and saves its settings, changing nothing; or returns nothing and says why.
  static std::optional<TtyTerminal> Open(std::string& failure);
  TtyTerminal(TtyTerminal&& other) noexcept;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;
  TtyTerminal& operator=(TtyTerminal&&) = delete;
  ~TtyTerminal() override;

  int Fd() const { return fd_; }

  int Write(std::string_view bytes) override;
  WaitResult Wait(std::optional<std::chrono::milliseconds> timeout) override;
  ReadResult Read(std::span<std::uint8_t> buffer) override;
  TerminalSignal TakeSignal() override;
  WindowSize Size() override;
  void DiscardInput() override;
  void Suspend() override;
  int Resume() override;
  void Restore() override;
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }

 private:
  explicit TtyTerminal(int fd) : fd_(fd) {}

  int fd_;
};

}  // namespace platform
