/*
 * Looks for a break first, so a resize pending beside it is not acted on here.
 */
#include "platform/printing/wait_signals.h"

#include "platform/console/console_ops.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

bool StopIfSuspended() {
  if (BreakPending() || !TerminalSignalPending()) return false;
  ActOnConsoleSignals();
  return true;
}

}  // namespace platform
