// The console's screen under any sequence of its operations, window resizes among them. The console's
// model must follow the PC's writing rules (a plain reference of them runs alongside), lose nothing to
// a window that shrinks yet take the window's size wherever that loses nothing, keep its cursor on the
// screen, and whenever the terminal is brought up to date (a statement's end once a frame has passed,
// or before a wait) it must show exactly the window's part of the model and have sounded every bell
// written, on a terminal of 16 colours or of 8.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console/console.h"
#include "support/eight_colour_terminal.h"
#include "support/fake_terminal.h"
#include "support/fuzz_check.h"
#include "support/pc_screen_reference.h"
#include "support/terminal_shows_model.h"
#include "support/unreached_ends.h"

namespace {

enum class Operation {
  kSetForeground,
  kClearScreen,
  kClearToEndOfLine,
  kGoTo,
  kWrite,
  kEndStatement,
  kBringUpToDate,
  kResize,
  kMaxValue = kResize
};

constexpr int kLargestWindow = 200;

struct Run {
  test_support::FakeTerminal& terminal;
  platform::Console& console;
  fuzz_support::PcScreenReference& reference;
  bool eightColours;
  bool resizePending = false;  // the window changed; the console sees it at its next clear or write
  int bellsWritten = 0;

  // Clearing and writing act on a resize first.
  void BeforeClearOrWrite() {
    if (!resizePending) return;
    reference.FitTo(terminal.Size().columns, terminal.Size().rows);
    resizePending = false;
  }

  void CheckTerminal() {
    reference.CheckSameAs(console.Screen());
    // While a resize waits, the emulator already has the new size and the console not yet.
    if (resizePending) return;
    fuzz_support::CheckTerminalShowsModel(console, terminal, eightColours);
    FUZZ_CHECK(terminal.Screen().Bells() == bellsWritten);
  }
};

void Perform(Run& run, FuzzedDataProvider& input) {
  switch (input.ConsumeEnum<Operation>()) {
    case Operation::kSetForeground: {
      const auto colour = input.ConsumeIntegralInRange<std::uint8_t>(0, 15);
      run.console.SetForeground(colour);
      run.reference.SetColour(colour);
      return;
    }
    case Operation::kClearScreen:
      run.BeforeClearOrWrite();
      run.console.ClearScreen();
      run.reference.ClearTo(run.terminal.Size().columns, run.terminal.Size().rows);
      return;
    case Operation::kClearToEndOfLine:
      run.BeforeClearOrWrite();
      run.console.ClearToEndOfLine();
      run.reference.ClearToEndOfLine();
      return;
    case Operation::kGoTo: {
      // Around the largest window on every side, so that positions off the screen come up too.
      const int column = input.ConsumeIntegralInRange(-1, kLargestWindow + 2);
      const int row = input.ConsumeIntegralInRange(-1, kLargestWindow + 2);
      run.console.GoTo(column, row);
      run.reference.GoTo(column, row);
      return;
    }
    case Operation::kWrite: {
      const std::string text = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 48));
      run.BeforeClearOrWrite();
      run.console.Write(text);
      run.reference.Write(text);
      run.bellsWritten += static_cast<int>(std::count(text.begin(), text.end(), '\a'));
      return;
    }
    case Operation::kEndStatement: {
      // Some statements end within the frame of the last update, and leave the terminal behind.
      const auto elapsed = std::chrono::milliseconds(input.ConsumeIntegralInRange(0, 20));
      run.terminal.Elapse(elapsed);
      FUZZ_CHECK(run.console.EndStatement() == 0);
      if (elapsed >= platform::kFrame) run.CheckTerminal();
      return;
    }
    case Operation::kBringUpToDate:
      run.console.BringUpToDate();
      run.CheckTerminal();
      return;
    case Operation::kResize: {
      const int columns = input.ConsumeIntegralInRange(1, kLargestWindow);
      const int rows = input.ConsumeIntegralInRange(1, kLargestWindow);
      // libvterm 0.1 moves its cursor above the top when fewer rows leave text below the new bottom,
      // and then crashes on the next erase. The console repaints all after a resize, from a cleared
      // screen, so what the emulator showed before cannot matter: it is cleared first.
      run.terminal.ScribbleOnScreen("\x1b[H\x1b[2J");
      run.terminal.ResizeWindow(columns, rows);
      run.resizePending = true;
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::uint8_t mode = input.ConsumeBool() ? platform::kMonochromeMode : platform::kColourMode;
  // The ECMA-48 set, or a terminal of 8 colours that cannot erase a row's rest nor move right by more
  // than one column at once.
  const bool eightColours = input.ConsumeBool();
  const int columns = input.ConsumeIntegralInRange(1, kLargestWindow);
  const int rows = input.ConsumeIntegralInRange(1, kLargestWindow);

  test_support::FakeTerminal terminal(columns, rows);
  platform::Console console(terminal, mode,
                            eightColours ? test_support::EightColourTerminal() : platform::Ecma48Sequences(), "UTF-8",
                            fuzz_support::kUnreachedEnds);
  fuzz_support::PcScreenReference reference(columns, rows);
  Run run{terminal, console, reference, eightColours};
  while (input.remaining_bytes() > 0) {
    Perform(run, input);
    const platform::ScreenModel& model = console.Screen();
    FUZZ_CHECK(console.WhereColumn() >= 1 && console.WhereColumn() <= model.Columns());
    FUZZ_CHECK(console.WhereRow() >= 1 && console.WhereRow() <= model.Rows());
    if (!run.resizePending) {
      FUZZ_CHECK(model.Columns() >= terminal.Size().columns && model.Rows() >= terminal.Size().rows);
    }
    reference.CheckSameCursorAs(model);
  }
  // The end of the run brings the terminal up to date too.
  console.BringUpToDate();
  run.CheckTerminal();
  return 0;
}
