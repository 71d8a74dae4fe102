// A program stopped from outside (SIGSTOP, or SIGTTIN as a job put in the background) and brought back
// with a job-control shell's `fg`: the shell has had the terminal meanwhile and left it in its own mode,
// so the program takes its own again and draws its screen afresh, at the prompt as at the menu.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "job_shell.h"
#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

// SIGSTOP from outside, then the shell's fg.
void StopAndBringBack(JobShell& shell, int signal) {
  const pid_t program = shell.Program();
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, signal), 0);
  ASSERT_TRUE(shell.Session().WaitUntil("the shell says the job stopped", Shows("Stopped")));
  shell.Session().Type("fg\r");
}

TEST(StoppedFromOutside, AtThePromptTheAnswerIsDrawnOnceAndKeysActWithoutEnter) {
  for (const int signal : {SIGSTOP, SIGTTIN}) {
    SCOPED_TRACE(signal == SIGSTOP ? "SIGSTOP" : "SIGTTIN");
    JobShell shell;
    ASSERT_TRUE(shell.Run(MORSE_NUMBERS_BINARY));
    PtySession& session = shell.Session();
    session.Type("12");
    ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, "12")));
    ASSERT_NO_FATAL_FAILURE(StopAndBringBack(shell, signal));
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

TEST(StoppedFromOutside, AtTheMenuAKeyIsTakenAtOnce) {
  JobShell shell;
  ASSERT_TRUE(shell.Run(MORSE_NUMBERS_BINARY));
  PtySession& session = shell.Session();
  session.Type("2\r");
  ASSERT_TRUE(session.WaitUntil("the menu", [](const VtermScreen& s) { return s.Row(5).starts_with("Output to:"); }));
  ASSERT_NO_FATAL_FAILURE(StopAndBringBack(shell, SIGSTOP));
  ASSERT_TRUE(session.WaitUntil("the menu drawn again", [](const VtermScreen& s) {
    return s.Row(1) == kTitle && s.Row(3) == "How many tests? 2" && s.Row(5).starts_with("Output to:") &&
           BlankBelow(s, 5);
  }));
  session.Type("f");
  ASSERT_TRUE(session.WaitUntil("the file job done and the shell back", [](const VtermScreen& s) {
    return s.Row(kProgressRow) == "Writing test 2 $";  // the shell's prompt follows the progress line
  }));
  EXPECT_EQ(fs::file_size(shell.Folder().Path() / "NUMBERS.TXT"), 2u * 64u);
  session.Type("exit\r");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

}  // namespace
}  // namespace e2e
