// The sequences as the program keeps and sends them: padding left out and only padding, a capability
// that takes a text refused (tiparm would read the program's numbers as addresses), and the numbers put
// in by tiparm, also into the ECMA-48 forms used where terminfo does not know the terminal.

#include "platform/screen/escape_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(EscapeSequences, LeaveOutPaddingAndOnlyPadding) {
  const std::pair<const char*, const char*> cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"\x1a$<1/>", "\x1a"},
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"a$<2.5*/>b$<10*>c", "abc"},
      {"$<x>$<>$<5", "$<x>$<>$<5"},
      {"%'$'%c$<2>", "%'$'%c"},
      {"100%%$<3>", "100%%"},
  };
  for (const auto& [capability, expected] : cases) EXPECT_EQ(platform::Sendable(capability), expected) << capability;
}

TEST(EscapeSequences, RefuseACapabilityThatTakesAText) {
  for (const char* capability : {"\x1b]2;%p1%s\x07", "%p1%l%d", "%p1%:-10s", "%p1%#8.3s", "%p1%d%p2%s"}) {
    EXPECT_EQ(platform::Sendable(capability), "") << capability;
  }
  // Subtraction and addition followed by an `s`, a `%%s` and a character constant 's' take no text.
  for (const char* capability : {"%p1%p2%-s%d", "%p1%p2%+s%d", "%%s", "%'s'%c", "%p1%ds"}) {
    EXPECT_EQ(platform::Sendable(capability), capability) << capability;
  }
}

struct ExpansionCase {
  std::string capability;
  int first;
  int second;
  int third;
  const char* expected;
};

TEST(EscapeSequences, PutInTheirNumbersAsTerminfoDoes) {
  const platform::EscapeSequences ecma48 = platform::Ecma48Sequences();
  const ExpansionCase cases[] = {
      {ecma48.cursorAddress, 0, 0, 0, "\x1b[1H"},
      {ecma48.cursorAddress, 24, 79, 0, "\x1b[25;80H"},
      {ecma48.cursorAddress, 9, 1, 0, "\x1b[10;2H"},
      {ecma48.cursorRight, 12, 0, 0, "\x1b[12C"},
      {"\x1b[38:2:%p1%d:%p2%d:%p3%dm", 255, 255, 85, "\x1b[38:2:255:255:85m"},
      {"%?%p1%{8}%<%t\x1b[%p1%{30}%+%dm%e\x1b[%p1%{82}%+%dm%;", 14, 0, 0, "\x1b[96m"},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", 2, 3, 0, "\x1b=\"#"},
      // %i counts the first two parameters only.
      {"%i%p1%d;%p2%d;%p3%d", 1, 2, 3, "2;3;3"},
  };
  for (const ExpansionCase& example : cases) {
    std::string out = "before:";
    platform::AppendExpanded(out, example.capability, example.first, example.second, example.third);
    EXPECT_EQ(out, std::string("before:") + example.expected) << example.capability;
  }
  std::string out;
  platform::AppendExpanded(out, "", 1, 2);
  EXPECT_EQ(out, "") << "a capability the entry lacks sends nothing";
}

}  // namespace
