#include "platform/run_end.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/print_service.h"

namespace platform {

void FlushBeforeReport() {
  if (Console* console = ActiveConsole()) console->BringUpToDate();
}

void EndRun(int exitCode) {
  FinishPrintJob();  // the server prints a job only once its document is finished
  if (Console* console = ActiveConsole()) console->Finish();
  std::exit(exitCode);
}

}  // namespace platform
