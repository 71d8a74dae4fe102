#include "platform/console/console.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "platform/base/io_result.h"

namespace platform {
namespace {
Console* active = nullptr;

// The PC keeps columns and rows in a byte: a larger terminal shows the program in its top left.
WindowSize Capped(WindowSize size) { return {std::min(size.columns, 255), std::min(size.rows, 255)}; }
}  // namespace

Console* ActiveConsole() { return active; }

Console::Console(TerminalPort& port, std::uint8_t videoModeNumber, EscapeSequences sequences, std::string codeset,
                 ConsoleEnds ends)
    : Console(port, videoModeNumber, std::move(sequences), std::move(codeset), ends, Capped(port.Size())) {}

Console::Console(TerminalPort& port, std::uint8_t videoModeNumber, EscapeSequences sequences, std::string codeset,
                 ConsoleEnds ends, WindowSize size)
    : port_(port),
      ends_(ends),
      charset_(std::move(codeset)),
      model_(size.columns, size.rows),
      renderer_(videoModeNumber, charset_, std::move(sequences), model_.Columns(), model_.Rows()),
      decoder_(charset_),
      lastFrame_(port.Now()),
      window_(size) {
  mode_ = {videoModeNumber, model_.Rows() > 25};
  active = this;
}

Console::~Console() {
  if (active == this) active = nullptr;
}

void Console::SetForeground(std::uint8_t colour) { model_.SetColour(colour & 15); }

bool Console::WindowShowsAll() const { return window_.columns == model_.Columns() && window_.rows == model_.Rows(); }

void Console::ClearScreen() {
  ActOnSignals();
  // A cleared screen has nothing to lose: it takes the window's size, so the window shows it whole.
  model_.ClearTo(window_.columns, window_.rows);
  origin_ = {1, 1};
  renderer_.Cleared();
  changed_ = true;
}

void Console::ClearToEndOfLine() {
  ActOnSignals();
  model_.ClearToEndOfLine();
  changed_ = true;
}

void Console::GoTo(int column, int row) {
  model_.GoTo(column, row);
  changed_ = true;
}

void Console::Write(std::string_view text) {
  ActOnSignals();
  // Scrolls are told only of a screen the window shows whole: a frame finds how a part moved.
  const bool shownWhole = WindowShowsAll();
  changed_ = changed_ || !text.empty();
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
        if (model_.LineFeed() && shownWhole) renderer_.Scrolled();
        break;
      case 13:
        model_.CarriageReturn();
        break;
      default:
        if (model_.Put(character) && shownWhole) renderer_.Scrolled();
    }
  }
}

// The window's part keeps the cursor in it: rows move the least, as a terminal scrolls to its cursor;
// columns start at the left whenever the cursor allows, so that a line is seen from its start.
void Console::FollowCursor() {
  const Position cursor = model_.Cursor();
  const int row = std::clamp(origin_.row, cursor.row - window_.rows + 1, cursor.row);
  origin_ = {std::max(1, cursor.column - window_.columns + 1),
             std::clamp(row, 1, std::max(1, model_.Rows() - window_.rows + 1))};
}

std::string Console::TakeFrame() {
  lastFrame_ = port_.Now();
  // A key read with nothing new to show, the usual case while keys are typed ahead, costs nothing.
  if (!changed_) return {};
  changed_ = false;
  if (!WindowShowsAll()) FollowCursor();
  return renderer_.Frame(model_, origin_);
}

int Console::EndStatement() {
  if (port_.Now() - lastFrame_ >= kFrame) BringUpToDate();
  return ReportWriteError();
}

// The one place where a failed write to the terminal becomes the I/O code of a statement or key read.
int Console::ReportWriteError() {
  const int error = std::exchange(writeError_, 0);
  if (error != 0) RecordIoError(IoCodeFor(error));
  return error;
}

void Console::BringUpToDate() {
  const std::string bytes = TakeFrame();
  if (bytes.empty()) return;
  if (const int error = port_.Write(bytes); error != 0) writeError_ = error;
}

std::uint8_t Console::ReadKey() {
  if (pendingScan_) {
    const std::uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  const Key key = *NextKey();  // the break has ended the run there
  if (key.IsExtended()) pendingScan_ = key.scan;
  return key.character;
}

std::optional<Console::TypedKey> Console::ReadKeyUnlessBreak() {
  if (pendingScan_) {
    const Key rest{0, *pendingScan_};  // the extended key whose character 0 ReadKey gave
    pendingScan_.reset();
    return TypedKey{rest, {}};
  }
  const bool held = std::exchange(holdBreak_, true);
  const std::optional<Key> key = NextKey();
  holdBreak_ = held;
  if (!key) return std::nullopt;
  return TypedKey{*key, decoder_.Typed()};
}

std::optional<Key> Console::NextKey() {
  ActOnSignals();  // a continue first: the frame goes to a terminal in the program's mode
  BringUpToDate();
  ReportWriteError();
  for (;;) {
    ActOnSignals();
    if (breakHeld_) return std::nullopt;
    if (const std::optional<Key> key = decoder_.Next()) return key;
    const auto timeout =
        decoder_.NeedsMore() ? std::optional<std::chrono::milliseconds>(KeyDecoder::kSequenceTimeout) : std::nullopt;
    switch (port_.Wait(timeout)) {
      case WaitResult::kInput: {
        std::array<std::uint8_t, 256> bytes;
        const ReadResult read = port_.Read(bytes);
        if (read.ended) ends_.onTerminalGone(read.error);
        decoder_.Push(std::span(bytes.data(), read.count));
        break;
      }
      case WaitResult::kTimeout:
        decoder_.Timeout();
        break;
      case WaitResult::kSignal:
        break;
      case WaitResult::kFailed:
        ends_.onTerminalGone(errno);
        break;
    }
  }
}

void Console::ActOnSignals() {
  for (;;) {
    switch (std::exchange(breakHeld_, false) ? TerminalSignal::kBreak : port_.TakeSignal()) {
      case TerminalSignal::kNone:
        return;
      case TerminalSignal::kBreak:
        breakHeld_ = holdBreak_;
        if (!breakHeld_) Break();
        return;
      case TerminalSignal::kSuspend:
        Suspend();
        break;
      case TerminalSignal::kContinue:
        Continue();
        break;
      case TerminalSignal::kResize:
        Resize();
        break;
    }
  }
}

// A console that has finished has given the terminal back for good (the run-time error report may still
// wait on standard output): the break only ends the run, Ctrl-Z only stops the program, and a continue
// or a resize takes nothing back and draws nothing.
void Console::Break() {
  if (!finished_) {
    port_.DiscardInput();
    Write("^C\r\n");
    BringUpToDate();  // a failure would change nothing: the run ends either way
  }
  ends_.onBreak();
}

void Console::Suspend() {
  // The shell's own output follows: the screen as it stands and the colour reset go first, and a
  // failure shows at the repaint.
  if (!finished_) {
    BringUpToDate();
    port_.Write(renderer_.TakeFinalReset());
  }
  port_.Suspend();
}

// After a stop of any kind the shell has had the terminal: the program's mode again, then the screen
// drawn afresh, in the window's size of now. A terminal that cannot take the mode gets nothing more.
void Console::Continue() {
  if (finished_) return;
  if (const int error = port_.Resume(); error != 0) {
    finished_ = true;
    ends_.onModeLost(error);
  }
  Resize();
}

void Console::Resize() {
  if (finished_) return;
  window_ = Capped(port_.Size());
  model_.FitTo(window_.columns, window_.rows);
  renderer_.Repaint(window_.columns, window_.rows);
  changed_ = true;
  if (WindowShowsAll()) origin_ = {1, 1};
  BringUpToDate();
}

void Console::Finish() {
  if (finished_) return;
  finished_ = true;
  port_.Write(TakeFrame() + renderer_.TakeFinalReset());
  port_.Restore();
}

}  // namespace platform
