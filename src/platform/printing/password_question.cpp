#include "platform/printing/password_question.h"

#include <cstring>

#include "platform/console/console_ops.h"
#include "platform/keyboard/key.h"
#include "platform/screen/code_page_437.h"

namespace platform {
namespace {

constexpr std::string_view kTooLong = "Too long! ";

// The typed characters in the terminal's character set, the one the locale names.
void Encode(Password& answer) {
  static const CodePage437 terminal("");
  answer.length = 0;
  for (std::size_t i = 0; i < answer.typedLength; ++i) {
    const std::string_view bytes = terminal.Encode(answer.typed[i]);
    std::memcpy(answer.text + answer.length, bytes.data(), bytes.size());
    answer.length += bytes.size();
  }
  answer.text[answer.length] = '\0';
}

// Reads the answer up to Enter.
void ReadAnswer(Password& answer) {
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == keys::kEnter) return;
    if (key == 0) {
      ReadKey();  // an extended key's scan code: not part of a password
    } else if (key == keys::kBackspace) {
      if (answer.typedLength > 0) answer.typed[--answer.typedLength] = 0;
    } else if (key == keys::kEsc) {
      answer.Wipe();
    } else if (key >= keys::kSpace && answer.typedLength < Password::kCharacters) {
      answer.typed[answer.typedLength++] = key;
    }
  }
}

}  // namespace

void Password::Wipe() {
  ::explicit_bzero(typed, sizeof typed);
  ::explicit_bzero(text, sizeof text);
  typedLength = 0;
  length = 0;
}

bool AskPassword(std::string_view question, std::size_t mostBytes, Password& answer) {
  answer.Wipe();
  const int column = WhereColumn();
  const bool ownRow = column == 1;
  if (!ownRow) WriteToConsole("\r\n");
  const int questionRow = WhereRow();
  WriteToConsole(question);
  BringTerminalUpToDate();
  for (;;) {
    ReadAnswer(answer);
    Encode(answer);
    if (answer.length <= mostBytes) break;
    answer.Wipe();
    GoTo(1, questionRow);
    ClearToEndOfLine();
    WriteToConsole("\a");
    WriteToConsole(kTooLong);
    WriteToConsole(question);
    BringTerminalUpToDate();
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
