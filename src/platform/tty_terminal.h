#pragma once
// The controlling terminal, /dev/tty, whatever standard input and output are. It is the one owner of
// raw mode: it saves the terminal's settings when it opens and puts them back when it is restored.

#include <termios.h>

#include <optional>
#include <string>

#include "platform/terminal_port.h"

namespace platform {

class TtyTerminal final : public TerminalPort {
 public:
  // Opens the terminal and enters raw mode, or returns nothing and says why in `failure`.
  static std::optional<TtyTerminal> Open(std::string& failure);
  TtyTerminal(TtyTerminal&& other) noexcept;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;
  TtyTerminal& operator=(TtyTerminal&&) = delete;
  ~TtyTerminal() override;

  int Fd() const { return fd_; }

  int Write(std::string_view bytes) override;
  WaitResult Wait(std::optional<std::chrono::milliseconds> timeout) override;
  std::size_t Read(std::span<std::uint8_t> buffer) override;
  TerminalSignal TakeSignal() override;
  WindowSize Size() override;
  void DiscardInput() override;
  void Suspend() override;
  void Restore() override;
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }

 private:
  TtyTerminal(int fd, const termios& original);
  void EnterRawMode();

  int fd_;
  termios original_;
  bool raw_ = false;
};

}  // namespace platform
