// Ctrl-Z wherever the program is started. As a session's own command (`tmux new morse-numbers`, `ssh -t
// host morse-numbers`, a terminal window's command) no stop can happen, and Ctrl-Z changes nothing; with
// a shell's job control the program stops, and every `fg` brings it back in its own mode with its screen
// drawn afresh, however the stop and the continue meet the program's own giving back of the terminal.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "job_shell.h"
#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;
using namespace std::chrono_literals;

constexpr int kPauseRow = 22;
constexpr int kRounds = 40;  // the lost continue showed once in 8 to 40 rounds

// The program's mode: the terminal neither edits lines nor echoes.
bool RawMode(const PtySession& session) {
  const std::string settings = session.TerminalSettings();
  return settings.find(" -icanon ") != std::string::npos && settings.find(" -echo ") != std::string::npos;
}

// The first screen page of tests stands, the pause on row 22 with the cursor after it, nothing below.
PtySession::ScreenCheck PauseShows(std::string firstRow) {
  return [firstRow = std::move(firstRow)](const VtermScreen& s) {
    return s.Row(1) == firstRow && s.Row(kPauseRow) == "Press SPACE for more tests, ESC to cancel. . ." &&
           s.CursorRow() == kPauseRow && s.CursorColumn() == static_cast<int>(kPagePause.size()) + 1 &&
           BlankBelow(s, kPauseRow);
  };
}

PtySession::ScreenCheck PromptDrawnAgain(std::string answer) {
  return [answer = std::move(answer)](const VtermScreen& s) {
    return s.Row(1) == kTitle && s.Row(2).empty() && PromptWaitsOn(3, answer)(s) && BlankBelow(s, 3);
  };
}

// Ctrl-Z, the shell's word that the job stopped, and its fg; then the screen as `drawn` says.
testing::AssertionResult SuspendAndBringBack(PtySession& session, const PtySession::ScreenCheck& drawn) {
  session.Type(keys::Ctrl('z'));
  if (auto stopped = session.WaitUntil("the shell says the job stopped", Shows("Stopped")); !stopped) return stopped;
  session.Type("fg\r");
  return session.WaitUntil("the screen drawn again", drawn);
}

// The program has ended: the wrapper says its last word, the shell its prompt, and `exit` ends the shell.
void ExpectTheWrapperEndsAndTheShellExits(PtySession& session) {
  ASSERT_TRUE(session.WaitUntil("the wrapper's last word and the shell's prompt", [](const VtermScreen& s) {
    return ScreenShows(s, "done") && s.Row(s.CursorRow()) == "$";
  }));
  session.Type("exit\r");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

// At the prompt, with 12 typed: after Ctrl-Z the program echoes the next digit, and nothing else: no
// colour reset, no repaint, no second echo.
testing::AssertionResult CtrlZAtThePromptChangesNothing(PtySession& session) {
  session.Type("12");
  if (auto typed = session.WaitUntil("the answer", PromptWaitsOn(3, "12")); !typed) return typed;
  const std::size_t sent = session.Output().size();
  session.Type(keys::Ctrl('z'));
  session.Type("3");
  if (auto echoed = session.WaitUntil("the digit echoed by the program", PromptWaitsOn(3, "123")); !echoed) {
    return echoed;
  }
  if (session.Output().substr(sent) != "3") {
    return testing::AssertionFailure() << "sent after Ctrl-Z: "
                                       << testing::PrintToString(session.Output().substr(sent));
  }
  return testing::AssertionSuccess();
}

struct SessionCommand {
  const char* name;
  std::vector<std::string> command;
};

TEST(CtrlZEndToEnd, AsTheCommandOfASessionCtrlZChangesNothingAtThePromptOrThePause) {
  const SessionCommand commands[] = {
      {"the program itself (tmux new, ssh -t host morse-numbers)", {MORSE_NUMBERS_BINARY}},
      {"a script that runs it (ssh -t host 'morse-numbers; echo done')",
       {"/bin/sh", "-c", "\"$0\"; echo done", MORSE_NUMBERS_BINARY}},
  };
  for (const SessionCommand& command : commands) {
    SCOPED_TRACE(command.name);
    test_support::PtyOptions options = ProgramOptions();
    options.command = command.command;  // a session of its own, its terminal the controlling one
    PtySession session(options);
    ASSERT_TRUE(StartAtFirstPrompt(session));
    ASSERT_TRUE(CtrlZAtThePromptChangesNothing(session));
    EXPECT_TRUE(RawMode(session)) << session.TerminalSettings();

    session.Type(std::string(keys::kBackspace) + "0\rs");
    ASSERT_TRUE(session.WaitUntil("the first pause",
                                  [](const VtermScreen& s) { return s.Row(kPauseRow).starts_with("Press SPACE"); }));
    const std::string firstTests = session.Screen().Row(1);
    session.Type(keys::Ctrl('z'));
    // Held for an Enter, the space would not turn the page.
    session.Type(" ");
    ASSERT_TRUE(session.WaitUntil("the next page", [&firstTests](const VtermScreen& s) {
      return !s.Row(1).empty() && s.Row(1) != firstTests && s.Row(kPauseRow).starts_with("Press SPACE");
    }));
    EXPECT_TRUE(RawMode(session)) << session.TerminalSettings();
    session.Type(keys::kEscape);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
}

bool TstpIgnored(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigIgn:")) return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTSTP - 1)) & 1) != 0;
  }
  return false;
}

TEST(CtrlZEndToEnd, IgnoredByTheCallerCtrlZStaysIgnored) {
  JobShell shell;
  ASSERT_TRUE(shell.Run(std::string("sh -c 'trap \"\" TSTP; exec \"$0\"' ") + MORSE_NUMBERS_BINARY));
  PtySession& session = shell.Session();
  EXPECT_TRUE(TstpIgnored(shell.Program()));
  ASSERT_TRUE(CtrlZAtThePromptChangesNothing(session));
  EXPECT_FALSE(ScreenShows(session.Screen(), "Stopped"));
  session.Type(keys::Ctrl('c'));
  ASSERT_TRUE(session.WaitUntil("the shell's prompt after the break", [](const VtermScreen& s) {
    return ScreenShows(s, "^C") && s.Row(s.CursorRow()) == "$";
  }));
}

// The wrapper shell stops at Ctrl-Z before the program does, and its shell takes the terminal at once:
// the program may still be giving the terminal back when fg continues the job.
TEST(CtrlZEndToEnd, ThroughAWrapperShellEveryFgBringsTheProgramBackAtThePromptAndThePause) {
  JobShell shell;
  ASSERT_TRUE(shell.Run(std::string("sh -c '\"$0\"; echo done' ") + MORSE_NUMBERS_BINARY));
  PtySession& session = shell.Session();
  session.Type("12");
  ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, "12")));
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("at the prompt, round " + std::to_string(round));
    ASSERT_TRUE(SuspendAndBringBack(session, PromptDrawnAgain("12")));
  }
  session.Type("3");
  ASSERT_TRUE(session.WaitUntil("the digit echoed by the program alone", PromptWaitsOn(3, "123")));

  session.Type(std::string(keys::kBackspace) + "\rs");
  ASSERT_TRUE(session.WaitUntil("the first pause",
                                [](const VtermScreen& s) { return s.Row(kPauseRow).starts_with("Press SPACE"); }));
  const std::string firstTests = session.Screen().Row(1);
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("at the pause, round " + std::to_string(round));
    ASSERT_TRUE(SuspendAndBringBack(session, PauseShows(firstTests)));
  }
  session.Type(keys::kEscape);
  ExpectTheWrapperEndsAndTheShellExits(session);
}

// The shell has the terminal when Ctrl-Z's signal reaches the program (the script in the job stopped
// first, and the program came late): the program leaves the terminal to the shell, stops, and fg brings
// it back.
TEST(CtrlZEndToEnd, CtrlZThatComesAfterTheShellTookTheTerminalStopsTheProgramAndFgBringsItBack) {
  JobShell shell;
  ASSERT_TRUE(shell.Run(std::string("sh -c '\"$0\"; echo done' ") + MORSE_NUMBERS_BINARY));
  PtySession& session = shell.Session();
  session.Type("12");
  ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, "12")));
  const pid_t wrapper = shell.Job();
  const pid_t program = shell.Program();
  ASSERT_NE(wrapper, program);
  ASSERT_EQ(kill(wrapper, SIGSTOP), 0);
  ASSERT_TRUE(session.WaitUntil("the shell's prompt after the stop", [](const VtermScreen& s) {
    return ScreenShows(s, "Stopped") && s.Row(s.CursorRow()) == "$";
  }));
  ASSERT_EQ(kill(program, SIGTSTP), 0);
  const auto deadline = std::chrono::steady_clock::now() + test_support::kPatience;
  while (ProcessState(program) != 'T') {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the program never stopped";
    std::this_thread::sleep_for(1ms);
  }
  session.Type("fg\r");
  ASSERT_TRUE(session.WaitUntil("the screen drawn again", PromptDrawnAgain("12")));
  session.Type("3");
  ASSERT_TRUE(session.WaitUntil("the digit echoed by the program alone", PromptWaitsOn(3, "123")));
  session.Type(std::string(3, keys::kBackspace[0]) + "\r");
  ExpectTheWrapperEndsAndTheShellExits(session);
}

// A continue from outside while the shell has the terminal: the program goes on as a background job,
// which its first use of the terminal stops again, as any job; fg brings it back.
TEST(CtrlZEndToEnd, AContinueFromOutsideMakesABackgroundJobThatFgBringsBack) {
  JobShell shell;
  ASSERT_TRUE(shell.Run(MORSE_NUMBERS_BINARY));
  PtySession& session = shell.Session();
  session.Type("12");
  ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, "12")));
  session.Type(keys::Ctrl('z'));
  ASSERT_TRUE(session.WaitUntil("the shell's prompt after the stop", [](const VtermScreen& s) {
    return ScreenShows(s, "Stopped") && s.Row(s.CursorRow()) == "$";
  }));
  // In its POSIX mode the shell names the signal that stopped a job.
  session.Type("set -o posix\r");
  ASSERT_EQ(kill(shell.Program(), SIGCONT), 0);
  bool stoppedAgain = false;
  for (int asked = 0; asked < 50 && !stoppedAgain; ++asked) {
    session.Type("jobs\r");
    stoppedAgain = session.WaitUntil("the job stopped by its terminal use", Shows("Stopped(SIGTTOU)"), 200ms);
  }
  ASSERT_TRUE(stoppedAgain) << session.Screen().Dump();
  session.Type("fg\r");
  ASSERT_TRUE(session.WaitUntil("the screen drawn again", PromptDrawnAgain("12")));
  session.Type("3");
  ASSERT_TRUE(session.WaitUntil("the digit echoed by the program alone", PromptWaitsOn(3, "123")));
  session.Type(keys::Ctrl('c'));
  ASSERT_TRUE(session.WaitUntil("the shell's prompt after the break", [](const VtermScreen& s) {
    return ScreenShows(s, "^C") && s.Row(s.CursorRow()) == "$";
  }));
}

}  // namespace
}  // namespace e2e
