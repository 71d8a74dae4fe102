#include "platform/run_end.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/print_service.h"

namespace platform {

void FlushBeforeReport() {
  if (Console* console = ActiveConsole()) console->BringUpToDate();
}

void EndRun(int exitCode) {
  CancelPrintJob();  // a job still open here was cut short: nothing half-made is left queued
  if (Console* console = ActiveConsole()) console->Finish();
  std::exit(exitCode);
}

}  // namespace platform
