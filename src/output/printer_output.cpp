#include "output/printer_output.h"

#include "compose/test_composer.h"
#include "output/output_state.h"
#include "platform/console_ops.h"
#include "platform/key.h"
#include "platform/run_checks.h"
#include "platform/write.h"
#include "run/run_state.h"
#include "util/printer_status.h"

namespace output {

void SendToPrinter() {
  GUARD_STACK();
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
  const auto lastTest = platform::RangeChecked<std::uint8_t>(run::TestCount);
  TestNumber = 0;
  do {
    ++TestNumber;
    platform::GoTo(1, platform::WhereRow());
    platform::Write("Printing test ", TestNumber, ' ');
    compose::ComposeTest();
    platform::WriteLn(OutputChannel, compose::TestBlock);
  } while (TestNumber != lastTest);
  // The channel stays open: each statement has reached the printer; the run's end finishes the job.
  run::JobDone = true;
}

}  // namespace output
