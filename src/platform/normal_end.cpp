/*
 * Finishes the print job before the run ends with 0; noinline keeps the return address that of the
 * caller.
 */
#include "platform/normal_end.h"

#include "platform/console.h"
#include "platform/print_service.h"
#include "platform/run_end.h"
#include "platform/run_error.h"

namespace platform {

[[gnu::noinline]] void EndNormally() {
  if (const int error = FinishPrintJob(); error != 0) RunError(error, __builtin_return_address(0));
  if (Console* console = ActiveConsole()) console->ActOnSignals();
  EndRun(0);
}

}  // namespace platform
