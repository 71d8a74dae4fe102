#include "platform/runtime/run_end.h"

#include <cstdlib>

#include "platform/console/console_ops.h"
#include "platform/printing/print_service.h"

namespace platform {

void FinishRun() {
  FinishOrCancelPrintJob();  // Ctrl-C or an error stop: the tests sent before it are printed
  FinishConsole();
}

void EndRun(int exitCode) {
  FinishRun();
  std::exit(exitCode);
}

}  // namespace platform
