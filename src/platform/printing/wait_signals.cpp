#include "platform/printing/wait_signals.h"

#include "platform/console/console.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

bool StopIfSuspended() {
  if (BreakPending() || !TerminalSignalPending()) return false;
  if (Console* console = ActiveConsole()) console->ActOnSignals();
  return true;
}

}  // namespace platform
