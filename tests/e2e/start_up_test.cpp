// What a person sees when the program starts, and how it refuses to start without a terminal.

#include <gtest/gtest.h>

#include "program_under_test.h"
#include "support/keys.h"
#include "support/run_command.h"

namespace e2e {
namespace {

using test_support::CommandOptions;
using test_support::CommandResult;
using test_support::ExitStatus;
using test_support::PtyOptions;
using test_support::PtySession;
namespace keys = test_support::keys;

TEST(StartUpEndToEnd, ClearsTheScreenAndAsksForTheCountBelowTheTitle) {
  // A shell fills every row first, then becomes the program, as when it is started from a busy window.
  PtyOptions options = ProgramOptions();
  // Each line end comes before its text, so the 25th scrolls once and leaves text on all 25 rows.
  // The argument after the script becomes $0, and exec puts the program in the shell's place on
  // the same terminal.
  options.command = {"/bin/sh", "-c", "for row in $(seq 25); do printf '\\nleft over %s' $row; done; exec \"$0\"",
                     MORSE_NUMBERS_BINARY};
  PtySession session(options);
  ASSERT_TRUE(StartAtFirstPrompt(session));
  const auto& screen = session.Screen();
  EXPECT_EQ(screen.Row(1), kTitle) << screen.Dump();
  // Unlike Row(), Text() keeps trailing blanks, so this proves both the prompt's own last space
  // and that nothing is left over to the right of it.
  EXPECT_EQ(screen.Text(1, 3, 80), std::string(kPrompt) + std::string(80 - kPrompt.size(), ' '));
  for (int row : {2, 4, 5, 12, 24, 25}) EXPECT_EQ(screen.Row(row), "") << "row " << row << "\n" << screen.Dump();
  EXPECT_EQ(screen.CursorColumn(), kAnswerColumn);
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.Bells(), 0);
}

TEST(StartUpEndToEnd, IgnoresItsArguments) {
  // Uses EXPECT because ASSERT's bare return cannot compile in a lambda that returns a string. The
  // empty answer ends the program, so the output is complete after WaitForExit, and it is returned
  // as a copy that outlives the session.
  auto runToEmptyAnswer = [](const std::vector<std::string>& arguments) {
    PtySession session(ProgramOptions({}, arguments));
    EXPECT_TRUE(StartAtFirstPrompt(session));
    session.Type(keys::kEnter);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    return session.Output();
  };
  const std::string plain = runToEmptyAnswer({});
  EXPECT_EQ(runToEmptyAnswer({"--help", "-v", "7", "NUMBERS.TXT"}), plain) << "the same bytes with arguments";
}

TEST(StartUpEndToEnd, RefusesToRunWithoutATerminal) {
  CommandOptions options;
  options.command = {MORSE_NUMBERS_BINARY};
  const CommandResult result = RunCommand(options);
  EXPECT_EQ(result.status, ExitStatus::Code(1));
  EXPECT_EQ(result.output, "");
  EXPECT_TRUE(result.errors.starts_with("morse-numbers: needs a terminal: ")) << result.errors;
  EXPECT_TRUE(result.errors.ends_with("\n")) << result.errors;
  // The first line end must also be the last character. On empty output both sides would be npos,
  // but the checks above already fail then.
  EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << "one line: " << result.errors;
}

}  // namespace
}  // namespace e2e
