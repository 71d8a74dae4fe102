#include "platform/runtime/run_end.h"

#include <cstdlib>

#include "platform/console/console_ops.h"
#include "platform/printing/print_service.h"

namespace platform {

void EndRun(int exitCode) {
  FinishOrCancelPrintJob();  // Ctrl-C or an error stop: the tests sent before it are printed
  FinishConsole();
  std::exit(exitCode);
}

}  // namespace platform
