#include "run/start_up.h"

#include "platform/console_ops.h"
#include "platform/random_source.h"
#include "platform/run_checks.h"
#include "platform/start.h"
#include "platform/write.h"
#include "run/run_state.h"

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
  platform::SetForeground(HighlightColor);
  PageKey = 0;
  platform::WriteLn(kTitle);
  platform::SeedRandomFromTimeOfDay();
}

}  // namespace run
