/*
 * Lets a break win over the other signals: while one is pending, StopIfSuspended acts on nothing
 * and returns false.
 */
#include "platform/printing/server/wait_signals.h"

#include "platform/printing/server/user_side.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

bool BreakCame() { return BreakPending(); }

bool StopIfSuspended() {
  if (BreakCame() || !TerminalSignalPending()) return false;
  ActOnSignalsInWait();
  return true;
}

}  // namespace platform
