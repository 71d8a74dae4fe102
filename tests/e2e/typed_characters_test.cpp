// Characters typed at the count prompt that code page 437 lacks, or bytes that are no character of the
// terminal's set: each is echoed as "?" and the answer refused, in UTF-8 and in the C locale alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "program_under_test.h"
#include "support/keys.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

struct TypedCase {
  const char* locale;  // LC_ALL of the program
  std::string typed;   // the bytes the keyboard sends, in UTF-8 as the test's terminal has it
  std::string shown;   // what the answer shows after the prompt
};

// One cell each: the characters of UTF-8 text.
int CharactersIn(std::string_view text) {
  const auto isFirstByte = [](char byte) { return (byte & 0xC0) != 0x80; };
  return static_cast<int>(std::count_if(text.begin(), text.end(), isFirstByte));
}

TEST(TypedCharactersEndToEnd, ACharacterTheProgramCannotTakeIsEchoedAsAQuestionMarkAndRefused) {
  const TypedCase cases[] = {
      {"C.UTF-8", "€", "?"},
      {"C.UTF-8", "１２", "??"},  // fullwidth digits
      {"C.UTF-8", "5€", "5?"},
      {"C.UTF-8", "é", "é"},  // code page 437 has it: echoed as itself, and refused as a letter
      {"C", "é", "??"},       // in the C locale no byte from 80h is a character: one "?" for each
      {"C", "½", "??"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + c.locale + ", typed \"" + c.typed + "\"");
    PtySession session(ProgramOptions({{"LC_ALL", c.locale}}));
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type(c.typed);
    const int answerEnd = static_cast<int>(kPrompt.size()) + CharactersIn(c.shown);
    ASSERT_TRUE(session.WaitUntil("the echo", [&](const VtermScreen& screen) {
      return screen.Row(3) == std::string(kPrompt) + c.shown && screen.CursorColumn() == answerEnd + 1;
    }));
    session.Type(keys::kEnter);
    ASSERT_TRUE(session.WaitUntil("the warning and the prompt on row 6", RefusedOn(3)));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Row(3), std::string(kPrompt) + c.shown) << screen.Dump();
    EXPECT_EQ(screen.Bells(), 1);
    // It asks again, and an empty answer then ends the run as always.
    session.Type(keys::kEnter);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    EXPECT_EQ(session.Screen().CursorRow(), 7);
  }
}

}  // namespace
}  // namespace e2e
