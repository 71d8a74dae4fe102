#pragma once
// Checks of how text looks on the test terminal, and of the colour sequences the program sent.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.h"
#include "support/vterm_screen.h"

namespace e2e {

// A foreground colour (an ANSI palette index, -1 for the terminal's default) and, where it matters, bold.
struct Look {
  int foreground;
  std::optional<bool> bold;
};

// Every non-blank cell of `length` cells from (column, row) has `look`; a blank looks the same in any
// colour, so blanks are not checked.
testing::AssertionResult CellsLook(const test_support::VtermScreen& screen, int column, int row, int length, Look look);

// Some row of the screen holds `text`.
bool ScreenShows(const test_support::VtermScreen& screen, std::string_view text);
test_support::PtySession::ScreenCheck Shows(std::string text);

// The parameters of every SGR sequence (ESC [ ... m) in `output`, in order, sub-parameters too; an empty
// one counts as 0.
std::vector<int> SgrParameters(std::string_view output);

// The last colour sequence in `output` is a reset, so the shell's prompt after the program is not coloured.
testing::AssertionResult ColourResetLast(std::string_view output);

}  // namespace e2e
