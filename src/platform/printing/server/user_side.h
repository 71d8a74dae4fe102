#pragma once
// What the print service needs of the program's screen and keyboard, which are not its own room's: the
// screen shown before a wait on the server, the terminal's signals acted on within one, and a login
// asked of the user. The printer's side of the program hands them over before it first prints; until
// then a wait shows nothing and acts on nothing, and no login is asked.

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

// Asks the server's login question; the answer's bytes, as typed in the terminal's set, go into
// `answer` with a NUL after them, at most answer.size() - 1 of them (a longer one is asked again), and
// their count is returned: 0 when the user gives the login up, or Ctrl-C came (BreakPending tells).
// It never ends the run itself: the printing library is still using the connection.
using LoginQuestion = std::size_t (*)(std::string_view question, std::span<char> answer);

struct PrintUserSide {
  void (*showScreen)() = nullptr;    // brings the terminal up to date
  void (*actOnSignals)() = nullptr;  // a suspend, a continue or a resize that came during a wait
  LoginQuestion askLogin = nullptr;
};

void HandOverPrintUserSide(const PrintUserSide& side);

void ShowScreenBeforeWait();
void ActOnSignalsInWait();
LoginQuestion TheLoginQuestion();  // null before the hand-over

}  // namespace platform
