#pragma once
// The one thing the program asks of terminfo: how many colours the terminal has. It is read straight
// from the terminal's compiled entry (term(5)), found where ncurses looks for it. Setting up the
// terminfo library for the whole terminal cost every start about 0.15 ms and 340 KiB of touched pages,
// for this one number.

#include <optional>
#include <string_view>

namespace platform {

// The entry's "colors" number (-1 when it has none or cancels it), or nothing where ncurses' setupterm
// refuses the terminal: no name, no readable entry, or a generic or hard-copy terminal.
std::optional<int> TerminfoColours(std::string_view name);

}  // namespace platform
