#include "platform/printing/password_question.h"

#include <cstring>

#include "platform/console/console_ops.h"
#include "platform/keyboard/key.h"

namespace platform {

void Password::Wipe() {
  ::explicit_bzero(text, sizeof text);
  length = 0;
}

bool AskPassword(std::string_view question, Password& answer) {
  answer.Wipe();
  const int column = WhereColumn();
  const bool ownRow = column == 1;
  if (!ownRow) WriteToConsole("\r\n");
  const int questionRow = WhereRow();
  WriteToConsole(question);
  BringTerminalUpToDate();
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == keys::kEnter) break;
    if (key == 0) {
      ReadKey();  // an extended key's scan code: not part of a password
    } else if (key == keys::kBackspace) {
      if (answer.length > 0) answer.text[--answer.length] = '\0';
    } else if (key == keys::kEsc) {
      answer.Wipe();
    } else if (key >= keys::kSpace && answer.length < Password::kCapacity) {
      answer.text[answer.length++] = static_cast<char>(key);
    }
  }
  GoTo(1, questionRow);
  ClearToEndOfLine();
  // The row the cursor was on is the one above the question's, also where the question scrolled the
  // screen up.
  GoTo(column, ownRow ? questionRow : questionRow - 1);
  BringTerminalUpToDate();
  return answer.length > 0;
}

}  // namespace platform
