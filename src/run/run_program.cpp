#include "run/run_program.h"

#include "platform/normal_end.h"
#include "platform/run_checks.h"
#include "platform/start.h"
#include "run/count_prompt.h"
#include "run/output_menu.h"
#include "run/run_state.h"
#include "run/start_up.h"

namespace run {

void RunProgram() {
  platform::StartRunTime();
  GUARD_STACK();
  platform::StartConsole();
  StartUp();
  AskForCount();
  if (TestCount > 0) ChooseOutputUntilDone();
  platform::EndNormally();
}

}  // namespace run
