/*
 * Reads a line, parses it and keeps the results in the shared run state, looping while a non-empty
 * answer is refused.
 */
#include "run/count_prompt.h"

#include "platform/console/console_ops.h"
#include "platform/keyboard/key.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "run/number_syntax.h"
#include "state/run_state.h"

namespace run {

void AskForCount() {
  GUARD_STACK();
  do {
    platform::SetForeground(NormalColor);
    platform::WriteLn();
    platform::Write("How many tests? ");
    platform::ReadLn(CountAnswer);
    const ParsedNumber parsed = ParseNumber(CountAnswer);
    TestCount = parsed.value;
    ParseErrorPos = parsed.errorPos;
    // An empty answer fails the parse with value 0 and position 1, so it is exempted here and
    // leaves the loop as a count of 0.
    if ((!CountAnswer.Empty() && ParseErrorPos != 0) || TestCount < 0 || TestCount > 255) {
      platform::SetForeground(HighlightColor);
      platform::WriteLn(static_cast<char>(platform::keys::kBell), "Invalid input! - Enter 0 - 255 please!");
      // A number such as 256 parses with position 0, so only this line makes the loop ask again.
      ParseErrorPos = 1;
    }
  } while (ParseErrorPos != 0 && !CountAnswer.Empty());
}

}  // namespace run
