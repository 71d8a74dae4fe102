#include "platform/start.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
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
  std::setlocale(LC_CTYPE, "");  // for the terminal's character set
  std::string failure;
  static std::optional<TtyTerminal> terminal = TtyTerminal::Open(failure);
  if (!terminal) {
    std::fprintf(stderr, "morse-numbers: needs a terminal: %s\n", failure.c_str());
    std::exit(1);
  }
  static Console console(*terminal, DetectVideoModeNumber(terminal->Fd()), nl_langinfo(CODESET));
}

}  // namespace platform
