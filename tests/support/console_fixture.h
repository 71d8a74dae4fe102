#pragma once
// A console on the in-memory terminal, and the check that the terminal shows what the model holds.

#include <gtest/gtest.h>

#include <memory>

#include "platform/console/console.h"
#include "support/fake_terminal.h"

namespace test_support {

// The ANSI palette index a terminal shows for PC colour `colour` in colour mode.
int AnsiIndexOf(int colour);

// The ends of the program's own run (exit codes 255 and 1, the console finished), the terminal's loss
// also said on standard error, so that a death test can tell which end came.
extern const platform::ConsoleEnds kProgramEnds;

class ConsoleFixture : public testing::Test {
 protected:
  explicit ConsoleFixture(std::uint8_t videoMode = 3, int columns = 80, int rows = 25)
      : terminal_(columns, rows),
        console_(std::make_unique<platform::Console>(terminal_, videoMode, platform::Ecma48Sequences(), "UTF-8",
                                                     kProgramEnds)) {}

  platform::Console& console() { return *console_; }
  FakeTerminal& terminal() { return terminal_; }
  // The terminal's screen once the console has brought it up to date, as at the program's next wait.
  const VtermScreen& screen() {
    console_->BringUpToDate();
    return terminal_.Screen();
  }

  // Every cell's character and (for non-blanks) colour, and the cursor, are the same on the terminal
  // as in the console's model, once brought up to date.
  void ExpectTerminalShowsModel();

 private:
  FakeTerminal terminal_;
  std::unique_ptr<platform::Console> console_;
};

}  // namespace test_support
