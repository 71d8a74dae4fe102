#include "platform/console.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/io_result.h"
#include "platform/line_reader.h"

namespace platform {
namespace {
Console* active = nullptr;

// The PC keeps columns and rows in a byte: a larger terminal shows the program in its top left.
WindowSize Capped(WindowSize size) { return {std::min(size.columns, 255), std::min(size.rows, 255)}; }
}  // namespace

Console* ActiveConsole() { return active; }

Console::Console(TerminalPort& port, std::uint8_t videoModeNumber, std::string codeset, ConsoleEnds ends)
    : Console(port, videoModeNumber, std::move(codeset), ends, Capped(port.Size())) {}

Console::Console(TerminalPort& port, std::uint8_t videoModeNumber, std::string codeset, ConsoleEnds ends,
                 WindowSize size)
    : port_(port),
      ends_(ends),
      charset_(std::move(codeset)),
      model_(size.columns, size.rows),
      renderer_(videoModeNumber, charset_, model_.Columns(), model_.Rows()),
      decoder_(charset_),
      window_(size) {
  mode_ = {videoModeNumber, model_.Rows() > 25};
  active = this;
}

Console::~Console() {
  if (active == this) active = nullptr;
}

void Console::SetForeground(std::uint8_t colour) { model_.SetColour(colour & 15); }

bool Console::WindowShowsAll() const {
  return window_.columns == model_.Columns() && window_.rows == model_.Rows();
}

void Console::ClearScreen() {
  ActOnSignals();
  // A cleared screen has nothing to lose: it takes the window's size, so the window shows it whole.
  model_.ClearTo(window_.columns, window_.rows);
  origin_ = {1, 1};
  renderer_.Clear(model_.Colour());
}

void Console::ClearToEndOfLine() {
  ActOnSignals();
  model_.ClearToEndOfLine();
  if (WindowShowsAll()) {
    renderer_.ClearToEndOfLine(model_.Cursor(), model_.Colour());
  } else {
    partChanged_ = true;
  }
}

void Console::GoTo(int column, int row) { model_.GoTo(column, row); }

void Console::Write(std::string_view text) {
  ActOnSignals();
  // A window that shows only a part of the screen has that part drawn at the statement's end instead.
  const bool shown = WindowShowsAll();
  partChanged_ = partChanged_ || (!shown && !text.empty());
  for (char byte : text) {
    const auto character = static_cast<std::uint8_t>(byte);
    switch (character) {
      case 7:
        renderer_.Bell();
        break;
      case 8:
        model_.Backspace();
        break;
      case 10: {
        const Position at = model_.Cursor();
        if (model_.LineFeed() && shown) renderer_.ScrollFromBottomRow(at);
        break;
      }
      case 13:
        model_.CarriageReturn();
        break;
      default: {
        const Position at = model_.Cursor();
        model_.Put(character);  // may scroll: the cell is told as it was written
        if (shown) renderer_.Character(at, Cell{character, model_.Colour()});
      }
    }
  }
}

// The window's part keeps the cursor in it: rows move the least, as a terminal scrolls to its cursor;
// columns start at the left whenever the cursor allows, so that a line is seen from its start.
void Console::FollowCursor() {
  const Position cursor = model_.Cursor();
  const int row = std::clamp(origin_.row, cursor.row - window_.rows + 1, cursor.row);
  const Position origin = {std::max(1, cursor.column - window_.columns + 1),
                           std::clamp(row, 1, std::max(1, model_.Rows() - window_.rows + 1))};
  partChanged_ = partChanged_ || origin != origin_;
  origin_ = origin;
}

std::string Console::TakeStatement() {
  if (!WindowShowsAll()) {
    FollowCursor();
    if (partChanged_) renderer_.Repaint(model_, origin_);
    partChanged_ = false;
  }
  const Position cursor = model_.Cursor();
  return renderer_.TakeStatement({cursor.column - origin_.column + 1, cursor.row - origin_.row + 1});
}

int Console::EndStatement() {
  const std::string bytes = TakeStatement();
  if (bytes.empty()) return 0;
  return port_.Write(bytes);
}

std::uint8_t Console::ReadKey() {
  if (pendingScan_) {
    const std::uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  if (const int error = EndStatement(); error != 0) RecordIoError(IoCodeFor(error));
  for (;;) {
    ActOnSignals();
    if (const std::optional<Key> key = decoder_.Next()) {
      if (key->IsExtended()) pendingScan_ = key->scan;
      return key->character;
    }
    const auto timeout = decoder_.NeedsMore()
                             ? std::optional<std::chrono::milliseconds>(KeyDecoder::kSequenceTimeout)
                             : std::nullopt;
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

InputLine Console::ReadLine() { return ReadEditedLine(*this, previousLine_); }

void Console::ActOnSignals() {
  for (;;) {
    switch (port_.TakeSignal()) {
      case TerminalSignal::kNone:
        return;
      case TerminalSignal::kBreak:
        Break();
        return;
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
  EndStatement();  // a failure would change nothing: the run ends either way
  ends_.onBreak();
}

void Console::Suspend() {
  // The shell's own output follows: the colour is reset first, and a failure shows at the repaint.
  port_.Write(renderer_.TakeFinalReset());
  port_.Suspend();
  Resize();  // the window may have changed while the program was stopped
}

void Console::Resize() {
  window_ = Capped(port_.Size());
  model_.GrowTo(window_.columns, window_.rows);
  renderer_.Resize(window_.columns, window_.rows);
  if (WindowShowsAll()) origin_ = {1, 1};
  FollowCursor();
  renderer_.Repaint(model_, origin_);
  partChanged_ = false;
  if (const int error = EndStatement(); error != 0) RecordIoError(IoCodeFor(error));
}

void Console::Finish() {
  if (finished_) return;
  finished_ = true;
  port_.Write(TakeStatement() + renderer_.TakeFinalReset());
  port_.Restore();
}

}  // namespace platform
