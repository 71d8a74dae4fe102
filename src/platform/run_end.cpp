#include "platform/run_end.h"

#include <cstdlib>

#include "platform/console.h"

namespace platform {

void FlushBeforeReport() {
  if (Console* console = ActiveConsole()) console->EndStatement();
}

void EndRun(int exitCode) {
  if (Console* console = ActiveConsole()) console->Finish();
  std::exit(exitCode);
}

}  // namespace platform
