#include "output/printer_output.h"

#include "output/output_state.h"
#include "output/tests_with_progress.h"
#include "platform/console/console_ops.h"
#include "platform/keyboard/key.h"
#include "platform/printing/server/user_side.h"
#include "platform/runtime/channel_statements.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "state/run_state.h"
#include "util/printer_status.h"

namespace output {

void SendToPrinter() {
  GUARD_STACK();
  // The print service shows the screen, acts on Ctrl-Z and asks a login through the console.
  platform::HandOverPrintUserSide(
      {platform::BringTerminalUpToDate, platform::ActOnConsoleSignals, platform::AskLoginOnConsole});
  if (!util::PrinterReady()) {
    platform::SetForeground(run::HighlightColor);
    platform::WriteLn(static_cast<char>(platform::keys::kBell), "Printer not ready - Check printer and retry.");
    return;
  }
  platform::WriteLn();
  platform::WriteLn("Outputting to printer. . .");
  platform::WriteLn();
  OutputChannel.Bind("PRN");
  platform::Rewrite(OutputChannel);
  WriteTestsWithProgress("Printing test ");
  // The channel stays open: each statement has reached the printer; the run's end finishes the job.
  run::JobDone = true;
}

}  // namespace output
