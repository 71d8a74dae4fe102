// The print server's login question on the console, against the in-memory terminal (UTF-8).

#include "platform/console/login_question.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/console_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kQuestion = "Password for dev on localhost? ";

class LoginQuestion : public test_support::ConsoleFixture {
 protected:
  LoginQuestion() { console().ClearScreen(); }
  // The answer as the question gives it, in room for `room` bytes.
  std::string Ask(std::size_t room = 64) {
    std::array<char, 256> answer{};
    answer.fill('#');
    const std::size_t length = platform::AskLogin(console(), kQuestion, std::span(answer.data(), room + 1));
    EXPECT_EQ(answer[length], '\0');
    return {answer.data(), length};
  }
};

// The answer is what was typed, in the terminal's set, whatever code page 437 has of it; the screen
// shows nothing of it.
TEST_F(LoginQuestion, GivesTheAnswerAsTypedAndShowsNothingOfIt) {
  const struct {
    const char* what;
    std::string keys;
    std::string answer;
  } cases[] = {
      {"ASCII", "secret\r", "secret"},
      {"beyond ASCII", "p\xc3\xa4ssw\xc3\xb6rd\r", "p\xc3\xa4ssw\xc3\xb6rd"},
      {"Cyrillic, which code page 437 lacks", "\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c\r",
       "\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c"},
      {"Backspace takes back a whole character", "\xd0\xbf\xd0\xb0\xd1\x80\x7f\x7f\xd0\xb0\r", "\xd0\xbf\xd0\xb0"},
      {"Backspace with nothing typed",
       "\x7f"
       "a\r",
       "a"},
      {"extended keys are no part of it", "a\x1b[A\x1b[3~b\r", "ab"},
      {"control keys are no part of it",
       "a\x01\x04"
       "b\r",
       "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console().ClearScreen();
    terminal().Type(c.keys);
    EXPECT_EQ(Ask(), c.answer);
    EXPECT_EQ(screen().Row(1), "");
  }
}

TEST_F(LoginQuestion, EscTakesBackAllTyped) {
  terminal().Type("\xd0\xbf\xd0\xb0\x1b").Quiet(platform::KeyDecoder::kSequenceTimeout + 1ms).Type("ok\r");
  EXPECT_EQ(Ask(), "ok");
}

// The question stands on a row of its own, the answer is not echoed, and once answered the row is
// cleared and the cursor is where it was.
TEST_F(LoginQuestion, AsksOnARowOfItsOwnAndLeavesTheScreenAsItWas) {
  console().Write("Printing test ");
  terminal().Type("se").Type("cret\r");
  std::array<char, 16> answer{};
  EXPECT_EQ(platform::AskLogin(console(), kQuestion, answer), 6u);
  EXPECT_EQ(std::string(answer.data()), "secret");
  const std::string& output = terminal().Output();
  EXPECT_NE(output.find("Password for dev on localhost?"), std::string::npos);
  EXPECT_EQ(output.find("se"), std::string::npos) << "nothing of the answer echoed";
  EXPECT_EQ(screen().Row(1), "Printing test");
  EXPECT_EQ(screen().Row(2), "");
  EXPECT_EQ(console().WhereColumn(), 15);
  EXPECT_EQ(console().WhereRow(), 1);
  ExpectTerminalShowsModel();
}

// An answer longer than its room is never cut: the word, and the question again.
TEST_F(LoginQuestion, AnAnswerLongerThanItsRoomIsAskedAgain) {
  terminal().Type("abcdef\r");
  terminal().Type("\xd0\xbf\xd0\xb0\xd1\x80\r");  // six bytes in three characters
  terminal().Type("abcde\r");
  EXPECT_EQ(Ask(5), "abcde");
  EXPECT_NE(terminal().Output().find("Too long! Password for"), std::string::npos);
  EXPECT_EQ(screen().Row(1), "");
}

TEST_F(LoginQuestion, AnEmptyAnswerIsNone) {
  terminal().Type("ab\x7f\x7f\r");
  EXPECT_EQ(Ask(), "");
}

// Ctrl-C gives no answer and ends nothing inside the question, whose row is cleared as after an
// answer; the console's next operation ends the run, its "^C" where the cursor was.
TEST_F(LoginQuestion, CtrlCGivesNoAnswerAndTheRunEndsAtTheNextOperation) {
  EXPECT_EXIT(
      {
        console().Write("Printing test ");
        terminal().Type("sec").Signal(platform::TerminalSignal::kBreak).Type("ret\r");
        const std::string answer = Ask();
        std::fprintf(stderr, "answer=[%s]\n", answer.c_str());
        static test_support::FakeTerminal* seen = &terminal();
        std::atexit([] { std::fprintf(stderr, "row=[%s]\n", seen->Screen().Row(1).c_str()); });
        std::fprintf(stderr, "row=[%s] at %d\n", screen().Row(2).c_str(), console().WhereColumn());
        console().Write("1");
      },
      testing::ExitedWithCode(255), R"(answer=\[\].*row=\[\] at 15.*row=\[Printing test \^C\])");
}

}  // namespace
