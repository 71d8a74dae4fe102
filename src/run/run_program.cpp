#include "run/run_program.h"

#include "platform/run_checks.h"
#include "platform/run_end.h"
#include "platform/start.h"
#include "run/count_prompt.h"
#include "run/run_state.h"
#include "run/start_up.h"

namespace run {

void RunProgram() {
  platform::StartRunTime();
  GUARD_STACK();
  platform::StartConsole();
  StartUp();
  AskForCount();
  // A count from 1 to 255 goes on to the output menu, once it exists; until then the run ends here too.
  platform::EndRun(0);
}

}  // namespace run
