// A program stopped from outside (SIGSTOP, or SIGTTIN as a job put in the background) and brought back
// with a job-control shell's `fg`: the shell has had the terminal meanwhile and left it in its own mode,
// so the program takes its own again and draws its screen afresh, at the prompt as at the menu.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

// Nothing below `row`: what the shell wrote while the program was stopped is drawn over.
bool BlankBelow(const VtermScreen& screen, int row) {
  for (int below = row + 1; below <= screen.Rows(); ++below) {
    if (!screen.Row(below).empty()) return false;
  }
  return true;
}

// The program as the shell's one child.
pid_t ChildOf(pid_t shell) {
  std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
  pid_t child = -1;
  children >> child;
  return child;
}

class StoppedFromOutside : public testing::Test {
 protected:
  StoppedFromOutside() {
    options_ = ProgramOptions({{"PS1", "$ "}, {"HOME", folder_.Path().string()}});
    options_.command = {"/bin/bash", "--norc", "--noprofile", "-i"};
    options_.workingDirectory = folder_.Path().string();
  }

  // Starts the program from the shell and waits for its first prompt.
  void StartFromShell(PtySession& session) {
    session.Start();
    ASSERT_TRUE(session.WaitUntil("the shell's prompt", [](const VtermScreen& s) { return s.Row(1) == "$"; }));
    session.Type(std::string(MORSE_NUMBERS_BINARY) + "\r");
    ASSERT_TRUE(session.WaitUntil("the first prompt", PromptWaitsOn(3)));
  }

  // SIGSTOP from outside, then the shell's fg.
  void StopAndBringBack(PtySession& session, int signal) {
    const pid_t program = ChildOf(session.Pid());
    ASSERT_GT(program, 0);
    ASSERT_EQ(kill(program, signal), 0);
    ASSERT_TRUE(session.WaitUntil("the shell says the job stopped", Shows("Stopped")));
    session.Type("fg\r");
  }

  test_support::TempFolder folder_;
  test_support::PtyOptions options_;
};

TEST_F(StoppedFromOutside, AtThePromptTheAnswerIsDrawnOnceAndKeysActWithoutEnter) {
  for (const int signal : {SIGSTOP, SIGTTIN}) {
    SCOPED_TRACE(signal == SIGSTOP ? "SIGSTOP" : "SIGTTIN");
    PtySession session(options_);
    ASSERT_NO_FATAL_FAILURE(StartFromShell(session));
    session.Type("12");
    ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, "12")));
    ASSERT_NO_FATAL_FAILURE(StopAndBringBack(session, signal));
    ASSERT_TRUE(session.WaitUntil("the screen drawn again, the answer once", [](const VtermScreen& s) {
      return s.Row(1) == kTitle && s.Row(2).empty() && PromptWaitsOn(3, "12")(s) && BlankBelow(s, 3);
    }));
    // In the shell's mode the terminal would echo this itself and hold it until Enter.
    session.Type("3");
    ASSERT_TRUE(session.WaitUntil("the digit echoed by the program alone", PromptWaitsOn(3, "123")));
    session.Type(keys::Ctrl('c'));
    ASSERT_TRUE(session.WaitUntil("the shell's prompt after the break", [](const VtermScreen& s) {
      return ScreenShows(s, "^C") && s.Row(s.CursorRow()) == "$";
    }));
  }
}

TEST_F(StoppedFromOutside, AtTheMenuAKeyIsTakenAtOnce) {
  PtySession session(options_);
  ASSERT_NO_FATAL_FAILURE(StartFromShell(session));
  session.Type("2\r");
  ASSERT_TRUE(session.WaitUntil("the menu", [](const VtermScreen& s) { return s.Row(5).starts_with("Output to:"); }));
  ASSERT_NO_FATAL_FAILURE(StopAndBringBack(session, SIGSTOP));
  ASSERT_TRUE(session.WaitUntil("the menu drawn again", [](const VtermScreen& s) {
    return s.Row(1) == kTitle && s.Row(3) == "How many tests? 2" && s.Row(5).starts_with("Output to:") &&
           BlankBelow(s, 5);
  }));
  session.Type("f");
  ASSERT_TRUE(session.WaitUntil("the file job done and the shell back", [](const VtermScreen& s) {
    return s.Row(kProgressRow) == "Writing test 2 $";  // the shell's prompt follows the progress line
  }));
  EXPECT_EQ(fs::file_size(folder_.Path() / "NUMBERS.TXT"), 2u * 64u);
  session.Type("exit\r");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

}  // namespace
}  // namespace e2e
