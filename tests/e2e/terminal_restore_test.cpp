// However the program ends, the terminal is left as it was found: its settings, its colours, and the text
// the program wrote, which stays on the screen.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "terminfo_entry.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
namespace keys = test_support::keys;

struct Ending {
  const char* name;
  std::function<void(PtySession&)> end;
  ExitStatus expected;
};

const Ending kEndings[] = {
    {"Enter", [](PtySession& session) { session.Type(keys::kEnter); }, ExitStatus::Code(0)},
    {"Ctrl-C", [](PtySession& session) { session.Type(keys::Ctrl('c')); }, ExitStatus::Code(255)},
    {"SIGTERM", [](PtySession& session) { session.SendSignal(SIGTERM); }, ExitStatus::Signal(SIGTERM)},
    {"SIGHUP", [](PtySession& session) { session.SendSignal(SIGHUP); }, ExitStatus::Signal(SIGHUP)},
    {"SIGQUIT", [](PtySession& session) { session.SendSignal(SIGQUIT); }, ExitStatus::Signal(SIGQUIT)},
};

TEST(TerminalRestoreEndToEnd, TheTerminalSettingsAreAsBeforeHoweverTheProgramEnds) {
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.name);
    PtySession session(ProgramOptions());
    const std::string before = session.TerminalSettings();
    ASSERT_TRUE(StartAtFirstPrompt(session));
    ending.end(session);
    EXPECT_EQ(session.WaitForExit(), ending.expected);
    EXPECT_EQ(session.TerminalSettings(), before);
    // The colour is reset last, so the shell's prompt that follows does not come up in the program's.
    EXPECT_TRUE(ColourResetLast(session.Output()));
  }
}

TEST(TerminalRestoreEndToEnd, ANormalEndResetsTheColourLastAndLeavesTheTextOnTheScreen) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type(keys::kEnter);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  // The test terminal is an xterm-256color: its own reset.
  const std::string reset = TerminfoString("xterm-256color", "sgr0");
  ASSERT_FALSE(reset.empty());
  EXPECT_TRUE(session.Output().ends_with(reset)) << testing::PrintToString(session.Output());
  EXPECT_EQ(session.Screen().Row(1), kTitle);
  EXPECT_EQ(session.Screen().Row(3), "How many tests?");
  // The test terminal has one screen, so a switch to the alternate one shows only in the bytes.
  for (const char* alternateScreen : {"\x1b[?1049h", "\x1b[?1047h", "\x1b[?47h"}) {
    EXPECT_EQ(session.Output().find(alternateScreen), std::string::npos) << testing::PrintToString(alternateScreen);
  }
}

}  // namespace
}  // namespace e2e
