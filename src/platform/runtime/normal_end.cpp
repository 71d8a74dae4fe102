/*
 * Finishes the print job while its failure can still be reported as a run-time error, then lets
 * pending signals act before leaving with code 0.
 */
#include "platform/runtime/normal_end.h"

#include "platform/console/console_ops.h"
#include "platform/printing/print_service.h"
#include "platform/runtime/run_end.h"
#include "platform/runtime/run_error.h"

namespace platform {

[[gnu::noinline]] void EndNormally() {
  if (const int error = FinishPrintJob(); error != 0) RunError(error, __builtin_return_address(0));
  ActOnConsoleSignals();
  EndRun(0);
}

}  // namespace platform
