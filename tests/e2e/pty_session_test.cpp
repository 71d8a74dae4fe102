// The pseudo-terminal harness itself, run with small shell commands: each test here guards a fault that
// would make the program's end-to-end tests pass or fail for the wrong reason.

#include "support/pty_session.h"

#include <gtest/gtest.h>

#include <csignal>

#include "support/keys.h"
#include "support/run_command.h"

namespace test_support {
namespace {

PtyOptions Shell(const std::string& script) {
  PtyOptions options;
  options.command = {"/bin/sh", "-c", script};
  return options;
}

// The closure owns its text, because the check is called after this function has returned.
auto RowIs(int row, std::string text) {
  return [row, text = std::move(text)](const VtermScreen& screen) { return screen.Row(row) == text; };
}

TEST(PtySessionSelfTest, TheTerminalIsTheControllingOneWithItsSizeAndACleanEnvironment) {
  // Opening /dev/tty succeeds only with a controlling terminal. The final `read` keeps the shell
  // alive, which the check of Running() at the end needs.
  PtyOptions options = Shell(
      "( : </dev/tty ) && echo controlling; stty size; echo \"$TERM|$LANG|${HOME-none}|${EXTRA-none}|${GONE-none}\"; "
      "pwd; read line");
  options.columns = 100;
  options.rows = 30;
  options.workingDirectory = "/tmp";
  options.environment = {{"EXTRA", "1"}, {"LANG", std::nullopt}};
  ::setenv("GONE", "leaked", 1);  // the test runner's environment must not reach the program
  PtySession session(options);
  session.Start();
  ::unsetenv("GONE");
  // The folder is the last thing printed, so once row 4 shows it the three rows above are
  // complete.
  ASSERT_TRUE(session.WaitUntil("four rows", RowIs(4, "/tmp")));
  EXPECT_EQ(session.Screen().Row(1), "controlling");
  EXPECT_EQ(session.Screen().Row(2), "30 100");
  // LANG has no fallback in the script and leaves an empty field, where HOME and GONE show `none`
  // when unset.
  EXPECT_EQ(session.Screen().Row(3), "xterm-256color||none|1|none");
  EXPECT_EQ(session.Screen().Columns(), 100);
  EXPECT_TRUE(session.Running());
}

TEST(PtySessionSelfTest, TypedBytesReachTheProgramAndCtrlCBecomesSigint) {
  // `exec` puts sleep in the shell's place, so the signal ends the session's own process and shows
  // as a signal, not as a shell's exit code.
  PtySession session(Shell("read line; echo \"got:$line\"; exec sleep 100"));
  session.Start();
  session.Type("abc");
  session.Type(keys::kEnter);
  // Row 1 holds the terminal's echo of the typed line, so the program's answer comes on row 2.
  ASSERT_TRUE(session.WaitUntil("the line read back", RowIs(2, "got:abc")));
  session.Type(keys::Ctrl('c'));
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Signal(SIGINT));
}

TEST(PtySessionSelfTest, KeepsEverythingWrittenJustBeforeTheEnd) {
  PtySession session(Shell("printf '%05000d' 0; printf 'last\\033[0m'"));
  session.Start();
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  // The 5000 zeros are followed by 4 letters and a colour reset of 4 bytes.
  EXPECT_EQ(session.Output().size(), 5000u + 8u);
  EXPECT_TRUE(session.Output().ends_with("last\x1b[0m"));
  // On 80 columns 5000 zeros fill 62 rows and leave 40 for the next, where `last` follows;
  // scrolling has brought that row to the bottom.
  EXPECT_EQ(session.Screen().Row(25), std::string(40, '0') + "last") << session.Screen().Dump();
}

TEST(PtySessionSelfTest, ReportsExitCodesAndSignals) {
  const struct {
    const char* script;
    ExitStatus expected;
  } cases[] = {
      {"exit 0", ExitStatus::Code(0)},
      {"exit 255", ExitStatus::Code(255)},
      {"kill -TERM $$", ExitStatus::Signal(SIGTERM)},
  };
  for (const auto& each : cases) {
    PtySession session(Shell(each.script));
    session.Start();
    EXPECT_EQ(session.WaitForExit(), each.expected) << each.script;
  }
}

TEST(PtySessionSelfTest, SignalsSentReachTheProgram) {
  PtySession session(Shell("exec sleep 100"));
  session.Start();
  session.SendSignal(SIGHUP);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Signal(SIGHUP));
}

TEST(PtySessionSelfTest, AResizeReachesTheProgramAndTheScreen) {
  // A shell runs a trap only after its foreground command ends, hence the short sleeps. `ready`
  // comes after the trap is set, so the resize cannot arrive too early.
  PtySession session(Shell("trap 'stty size' WINCH; echo ready; while :; do sleep 0.05; done"));
  session.Start();
  ASSERT_TRUE(session.WaitUntil("ready", RowIs(1, "ready")));
  session.Resize(90, 30);
  // `stty size` gives rows before columns, the reverse of Resize.
  ASSERT_TRUE(session.WaitUntil("the new size", RowIs(2, "30 90")));
  EXPECT_EQ(session.Screen().Columns(), 90);
  EXPECT_EQ(session.Screen().Rows(), 30);
}

TEST(PtySessionSelfTest, TerminalSettingsCanBeReadBeforeTheStartAndAfterTheEnd) {
  PtySession session(Shell("stty raw -echo"));
  const std::string before = session.TerminalSettings();
  // The blanks around the word keep `-echo` from matching.
  EXPECT_NE(before.find(" echo "), std::string::npos) << before;
  session.Start();
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  const std::string after = session.TerminalSettings();
  EXPECT_NE(after.find("-echo"), std::string::npos) << "a change left behind must show:\n" << after;
  EXPECT_NE(before, after);
}

TEST(PtySessionSelfTest, WaitingStopsAsSoonAsTheProgramEnds) {
  PtySession session(Shell("echo bye"));
  session.Start();
  const auto started = std::chrono::steady_clock::now();
  // The check never holds, so before the time runs out only the program's end can stop this wait.
  const testing::AssertionResult result =
      session.WaitUntil("something never shown", [](const VtermScreen&) { return false; });
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("bye"), std::string::npos) << "the failure shows the screen";
  EXPECT_LT(std::chrono::steady_clock::now() - started, kPatience);
}

TEST(PtySessionSelfTest, AProgramThatCannotStartIsReported) {
  PtyOptions options;
  options.command = {"/nonexistent/program"};
  PtySession session(options);
  // The failure must come out of Start itself, not later as an exit status.
  EXPECT_THROW(session.Start(), std::runtime_error);
}

TEST(RunCommandSelfTest, RunsWithoutTerminalAndCapturesBothStreams) {
  CommandOptions options;
  // The shell's complaint about /dev/tty is discarded, so that the error stream holds `err` alone;
  // `read` fails because its input is at its end.
  options.command = {"/bin/sh", "-c",
                     "echo out; echo err >&2; ( : </dev/tty ) 2>/dev/null || echo no-terminal; "
                     "read line || echo end-of-input; exit 4"};
  const CommandResult result = RunCommand(options);
  EXPECT_EQ(result.output, "out\nno-terminal\nend-of-input\n");
  EXPECT_EQ(result.errors, "err\n");
  EXPECT_EQ(result.status, ExitStatus::Code(4));
  EXPECT_FALSE(result.timedOut);
}

}  // namespace
}  // namespace test_support
