#pragma once
// A login the print server asks for, asked on the console: the server's question on a row of its own,
// in the colour in force; the answer read key by key without echo (Backspace takes back the last
// character, however many bytes it has; Esc all of them), Enter gives it. The answer is what was typed,
// in the terminal's character set, also characters that code page 437 lacks. One longer than the
// answer's room is not cut: the question comes again, after the word that it was too long. Once
// answered, and also at Ctrl-C, the question's row is cleared and the cursor goes back where it was,
// so that the screen reads as before. Ctrl-C gives no answer and ends nothing here: the console's next
// operation ends the run, once the caller (the printing library's callback) has returned.

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/console/console.h"

namespace platform {

// The answer's bytes go into `answer`, at most answer.size() - 1 of them, and a NUL after them; returns
// their count: 0 for an empty answer (the user gives the login up) and at Ctrl-C (BreakPending tells).
// Nothing of the answer stays anywhere else once it returns.
std::size_t AskLogin(Console& console, std::string_view question, std::span<char> answer);

}  // namespace platform
