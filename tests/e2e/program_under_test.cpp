/*
 * Starts the program under test with its options and checks on the screen that it waits at the
 * count prompt; the checks are closures a session calls on its screen, and the refusal check
 * builds on the prompt check.
 */
#include "program_under_test.h"

namespace e2e {

using test_support::PtyOptions;
using test_support::PtySession;
using test_support::VtermScreen;

PtyOptions ProgramOptions(test_support::EnvironmentChanges environment, std::vector<std::string> arguments) {
  PtyOptions options;
  options.command = {MORSE_NUMBERS_BINARY};
  options.command.insert(options.command.end(), arguments.begin(), arguments.end());
  options.environment = std::move(environment);
  return options;
}

PtySession::ScreenCheck PromptWaitsOn(int row, std::string answer) {
  return [row, answer = std::move(answer)](const VtermScreen& screen) {
    const int length = static_cast<int>(kPrompt.size() + answer.size());
    // With an empty answer on 80 columns the prompt takes 16, so the other 64 must be blank and
    // the cursor must stand in column 17.
    const int rest = screen.Columns() - length;
    return screen.Text(1, row, length) == std::string(kPrompt) + answer &&
           screen.Text(length + 1, row, rest) == std::string(rest, ' ') && screen.CursorRow() == row &&
           screen.CursorColumn() == length + 1;
  };
}

testing::AssertionResult StartAtFirstPrompt(PtySession& session) {
  session.Start();
  return session.WaitUntil("the first prompt on row 3", PromptWaitsOn(3));
}

PtySession::ScreenCheck RefusedOn(int answerRow) {
  return [answerRow](const VtermScreen& screen) {
    return screen.Row(answerRow + 1) == kWarning && screen.Row(answerRow + 2).empty() &&
           PromptWaitsOn(answerRow + 3)(screen);
  };
}

}  // namespace e2e
