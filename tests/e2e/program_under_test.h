#pragma once
// The built program, what it shows at the count prompt, and how a test starts it and waits for it.

#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.h"

namespace e2e {

inline constexpr std::string_view kTitle = "MORSE NUMBERS - Morse-code numbers tests";
inline constexpr std::string_view kPrompt = "How many tests? ";  // the cursor stands after its last blank
inline constexpr std::string_view kWarning = "Invalid input! - Enter 0 - 255 please!";
inline constexpr int kAnswerColumn = 17;

// The program in a 80 x 25 terminal with the clean environment, plus `environment`.
test_support::PtyOptions ProgramOptions(test_support::EnvironmentChanges environment = {},
                                        std::vector<std::string> arguments = {});

// The count prompt stands on `row` with `answer` after it and nothing more, and the cursor after the answer:
// the program waits for keys. Only for an answer that fits on the row.
test_support::PtySession::ScreenCheck PromptWaitsOn(int row, std::string answer = "");

// Starts the program and waits for its first prompt on row 3.
testing::AssertionResult StartAtFirstPrompt(test_support::PtySession& session);

// The program refused an answer typed on `answerRow`: the warning below it, an empty row, and the prompt
// again with the cursor after it.
test_support::PtySession::ScreenCheck RefusedOn(int answerRow);

}  // namespace e2e
