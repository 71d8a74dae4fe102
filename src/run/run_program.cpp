/*
 * Runs the stages in order, as start-up sets the colours the prompt uses; a count of 0 skips the
 * menu and goes straight to the normal end.
 */
#include "run/run_program.h"

#include "platform/runtime/normal_end.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/start.h"
#include "run/count_prompt.h"
#include "run/output_menu.h"
#include "run/start_up.h"
#include "state/run_state.h"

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
