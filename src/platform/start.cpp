#include "platform/start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/run_checks.h"
#include "platform/tty_terminal.h"
#include "platform/video_mode.h"

namespace platform {

void StartRunTime() { StartStackGuard(); }

void StartConsole() {
  std::string failure;
  static std::optional<TtyTerminal> terminal = TtyTerminal::Open(failure);
  if (!terminal) {
    std::fprintf(stderr, "morse-numbers: needs a terminal: %s\n", failure.c_str());
    std::exit(1);
  }
  // The character set is the locale's, looked up when a character outside ASCII first needs it.
  static Console console(*terminal, DetectVideoModeNumber(), "");
}

}  // namespace platform
