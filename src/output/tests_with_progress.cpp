#include "output/tests_with_progress.h"

#include "compose/test_composer.h"
#include "output/output_state.h"
#include "platform/console/console_ops.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "state/run_state.h"

namespace output {

void WriteTestsWithProgress(std::string_view progress) {
  GUARD_STACK();
  const auto lastTest = platform::RangeChecked<std::uint8_t>(run::TestCount);
  TestNumber = 0;
  do {
    ++TestNumber;
    // The row is not cleared: each number covers the last, since it never gets shorter.
    platform::GoTo(1, platform::WhereRow());
    platform::Write(progress, TestNumber, ' ');
    compose::ComposeTest();
    platform::WriteLn(OutputChannel, compose::TestBlock);
  } while (TestNumber != lastTest);
}

}  // namespace output
