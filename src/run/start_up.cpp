/*
 * Sets the shared colours, clears the screen and writes the title, leaving the run state ready for
 * the prompt and the menu.
 */
#include "run/start_up.h"

#include "platform/console/console_ops.h"
#include "platform/runtime/random_source.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/start.h"
#include "platform/runtime/write.h"
#include "state/run_state.h"

namespace run {

void StartUp() {
  GUARD_STACK();
  platform::RestoreCriticalErrorHandling();
  if (platform::RecordedVideoMode().number == platform::kMonochromeMode) {
    NormalColor = 7;      // light grey
    HighlightColor = 15;  // white
  } else {
    NormalColor = 11;     // light cyan
    HighlightColor = 14;  // yellow
  }
  platform::SetForeground(NormalColor);
  platform::ClearScreen();
  JobDone = false;
  // The highlight colour stays set after the title; the count prompt sets the normal colour itself
  // before it writes.
  platform::SetForeground(HighlightColor);
  PageKey = 0;
  platform::WriteLn(kTitle);
  platform::SeedRandomFromTimeOfDay();
}

}  // namespace run
