#include "platform/runtime/start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/console/console.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/run_end.h"
#include "platform/system/standard_descriptors.h"
#include "platform/terminal/chosen_video_mode.h"
#include "platform/terminal/terminal_abilities.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/tty_terminal.h"

namespace platform {
namespace {

[[noreturn]] void Refuse(const char* why, const char* detail) {
  std::fprintf(stderr, "morse-numbers: %s%s\n", why, detail);
  std::exit(kNoTerminalExitCode);
}

void EndByBreak() { EndRun(kBreakExitCode); }

void EndAsTerminalGone(int error) {
  std::fprintf(stderr, "morse-numbers: the terminal has gone: %s\n", error != 0 ? std::strerror(error) : "end of file");
  EndRun(kNoTerminalExitCode);
}

constexpr const char* kCannotSetMode = "cannot set the terminal's mode: ";

// After a stop, as at start: the terminal stays as the shell left it.
void EndAsModeLost(int error) {
  std::fprintf(stderr, "morse-numbers: %s%s\n", kCannotSetMode, std::strerror(error));
  EndRun(kNoTerminalExitCode);
}

}  // namespace

void StartRunTime() {
  if (const int error = OpenClosedStandardDescriptors(); error != 0) {
    Refuse("cannot open /dev/null: ", std::strerror(error));
  }
  StartStackGuard();
}

// Everything that can refuse the terminal is asked before anything is sent to it or changed in it.
void StartConsole() {
  GUARD_STACK_FOR(kTerminfoExtraStack);
  std::string failure;
  static std::optional<TtyTerminal> terminal = TtyTerminal::Open(failure);
  if (!terminal) Refuse("needs a terminal: ", failure.c_str());
  const TerminalAbilities abilities = AskTerminfo(terminal->Fd());
  if (!abilities.canClear || !abilities.canMoveCursor) {
    const char* name = std::getenv("TERM");
    failure = std::string("(TERM=") + (name != nullptr ? name : "") + ")";
    Refuse("needs a terminal that can move the cursor ", failure.c_str());
  }
  KeepColourResetForHandlers(abilities.sequences.reset);
  if (const int error = InstallTerminalSignals(); error != 0) {
    Refuse("cannot watch for Ctrl-C: ", std::strerror(error));
  }
  if (const int error = EnterRawMode(); error != 0) Refuse(kCannotSetMode, std::strerror(error));
  // The character set is the locale's, looked up when a character outside ASCII first needs it.
  static Console console(*terminal, VideoModeNumberFor(abilities), abilities.sequences, "",
                         {EndByBreak, EndAsTerminalGone, EndAsModeLost});
}

}  // namespace platform
