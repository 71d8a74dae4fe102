/*
 * Stands between the program's screen and keyboard calls and a terminal port. Text and clears
 * change only the screen model; the renderer turns the model into terminal bytes when
 * BringUpToDate asks for a frame, so several statements can share one. Input bytes pass through
 * the decoder and come out as keys. Signals are acted on at the start of writes and clears and on
 * each turn of the key wait. A failed frame leaves its error in writeError_ until EndStatement or
 * ReadKey collects it.
 */
#include "platform/console.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/console_flush.h"
#include "platform/io_result.h"
#include "platform/line_reader.h"
#include "platform/run_end.h"

namespace platform {
namespace {
Console* active = nullptr;

// The PC keeps columns and rows in a byte: a larger terminal shows the program in its top left.
WindowSize Capped(WindowSize size) { return {std::min(size.columns, 255), std::min(size.rows, 255)}; }
}  // namespace

Console* ActiveConsole() { return active; }

void BringTerminalUpToDate() {
  if (active != nullptr) active->BringUpToDate();
}

Console::Console(TerminalPort& port, std::uint8_t videoModeNumber, std::string codeset)
    : Console(port, videoModeNumber, std::move(codeset), Capped(port.Size())) {}

// The renderer and decoder are built from charset_ and model_, so those two must be declared
// before them in the class.
Console::Console(TerminalPort& port, std::uint8_t videoModeNumber, std::string codeset, WindowSize size)
    : port_(port),
      charset_(std::move(codeset)),
      model_(size.columns, size.rows),
      renderer_(videoModeNumber, charset_, model_.Columns(), model_.Rows()),
      decoder_(charset_),
      lastFrame_(port.Now()) {
  mode_ = {videoModeNumber, model_.Rows() > 25};
  active = this;
}

Console::~Console() {
  if (active == this) active = nullptr;
}

void Console::SetForeground(std::uint8_t colour) { model_.SetColour(colour & 15); }

void Console::ClearScreen() {
  ActOnSignals();
  model_.Clear();
  renderer_.Cleared();
}

void Console::ClearToEndOfLine() {
  ActOnSignals();
  model_.ClearToEndOfLine();
}

void Console::GoTo(int column, int row) { model_.GoTo(column, row); }

void Console::Write(std::string_view text) {
  ActOnSignals();
  for (char byte : text) {
    const auto character = static_cast<std::uint8_t>(byte);
    switch (character) {
      case 7:
        renderer_.Bell();
        break;
      case 8:
        model_.Backspace();
        break;
      case 10:
        if (model_.LineFeed()) renderer_.Scrolled();
        break;
      case 13:
        model_.CarriageReturn();
        break;
      default:
        if (model_.Put(character)) renderer_.Scrolled();
    }
  }
}

int Console::EndStatement() {
  // Within kFrame of the last frame the statement stays in the model alone; a later statement or
  // the next ReadKey sends it.
  if (port_.Now() - lastFrame_ >= kFrame) BringUpToDate();
  return std::exchange(writeError_, 0);
}

void Console::BringUpToDate() {
  const std::string bytes = renderer_.Frame(model_);
  lastFrame_ = port_.Now();
  if (bytes.empty()) return;
  if (const int error = port_.Write(bytes); error != 0) writeError_ = error;
}

std::uint8_t Console::ReadKey() {
  // An extended key takes two calls: the first returns its character, this one the scan code kept
  // from it, without waiting or drawing.
  if (pendingScan_) {
    const std::uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  BringUpToDate();
  if (const int error = std::exchange(writeError_, 0); error != 0) RecordIoError(IoCodeFor(error));
  for (;;) {
    ActOnSignals();
    if (const std::optional<Key> key = decoder_.Next()) {
      if (key->IsExtended()) pendingScan_ = key->scan;
      return key->character;
    }
    // A half-received key sequence waits at most kSequenceTimeout for its next bytes, after which
    // Timeout tells the decoder that no more came; otherwise the wait is given no limit.
    const auto timeout = decoder_.NeedsMore()
                             ? std::optional<std::chrono::milliseconds>(KeyDecoder::kSequenceTimeout)
                             : std::nullopt;
    switch (port_.Wait(timeout)) {
      case WaitResult::kInput: {
        std::array<std::uint8_t, 256> bytes;
        const std::size_t count = port_.Read(bytes);
        decoder_.Push(std::span(bytes.data(), count));
        break;
      }
      case WaitResult::kTimeout:
        decoder_.Timeout();
        break;
      // Nothing to do here: the next turn begins with ActOnSignals.
      case WaitResult::kSignal:
        break;
    }
  }
}

InputLine Console::ReadLine() { return ReadEditedLine(*this, previousLine_); }

void Console::ActOnSignals() {
  for (;;) {
    switch (port_.TakeSignal()) {
      case TerminalSignal::kNone:
        return;
      case TerminalSignal::kBreak:
        // No break statement follows, so a return from Break would run on into the suspend case.
        Break();
      case TerminalSignal::kSuspend:
        Suspend();
        break;
      case TerminalSignal::kResize:
        Resize();
        break;
    }
  }
}

void Console::Break() {
  port_.DiscardInput();
  Write("^C\r\n");
  EndRun(kBreakExitCode);
}

// The pending frame goes out before the reset, so the terminal holds the latest screen while the
// program is stopped.
void Console::Suspend() {
  BringUpToDate();
  port_.Write(renderer_.TakeFinalReset());
  port_.Suspend();
  Resize();  // the window may have changed while the program was stopped
}

void Console::Resize() {
  const WindowSize size = Capped(port_.Size());
  // The model takes the new size first, because the frame sent below is drawn from it.
  model_.Resize(size.columns, size.rows);
  renderer_.Repaint(size.columns, size.rows);
  BringUpToDate();
}

void Console::Finish() {
  if (finished_) return;
  // Set before the writes, so that a second call neither sends the reset again nor restores the
  // terminal twice.
  finished_ = true;
  port_.Write(renderer_.Frame(model_) + renderer_.TakeFinalReset());
  port_.Restore();
}

}  // namespace platform
