#include "output/screen_output.h"

#include "compose/test_composer.h"
#include "output/output_state.h"
#include "platform/console_ops.h"
#include "platform/key.h"
#include "platform/run_checks.h"
#include "platform/write.h"
#include "run/run_state.h"
#include "util/key_choice.h"

namespace output {
namespace {
constexpr int kTestsPerPage = 7;  // three rows each: the page fills rows 1 to 21, the pause row 22
constexpr char kEsc = static_cast<char>(platform::keys::kEsc);
}  // namespace

void ShowOnScreen() {
  GUARD_STACK();
  platform::SetForeground(run::NormalColor);
  platform::ClearScreen();
  TestNumber = 0;
  do {
    ++TestNumber;
    compose::ComposeTest();
    platform::WriteLn(compose::TestBlock);
    if (TestNumber % kTestsPerPage == 0 && TestNumber < run::TestCount) {
      platform::Write("Press SPACE for more tests, ESC to cancel. . . ");
      run::PageKey = util::ChooseKey(util::CharSetOf({' ', platform::keys::kEsc}), "", false);
      if (run::PageKey == ' ') {
        platform::ClearScreen();
      } else {
        platform::GoTo(1, platform::WhereRow());
        platform::ClearToEndOfLine();
        platform::WriteLn("*** Cancelled! ***");
      }
    }
  } while (TestNumber != run::TestCount && run::PageKey != kEsc);
  run::JobDone = true;
}

}  // namespace output
