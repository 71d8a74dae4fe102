#pragma once
// A terminfo string as the renderer sends it: its parameters put in by terminfo's own little stack
// language (`%p1%d`, `%i`, `%c`, `%?...%t...%e...%;`, ...), and its padding (`$<5>`, `$<1/>`) left out.
// Padding is a delay for a real serial line, given as a number of pad characters at its speed; a
// terminal emulator or a pseudo-terminal needs none, so the delays are dropped rather than sent as NULs.

#include <string>
#include <string_view>

namespace platform {

// Appends `capability` with parameters 1 to 3 put in, as terminfo's tparm does.
void AppendWithParameters(std::string& out, std::string_view capability, int first, int second = 0, int third = 0);

std::string WithoutPadding(std::string_view capability);

}  // namespace platform
