/*
 * Runs a whole file job on the shared output channel: bind, create, write the tests with their
 * progress, close. JobDone is set at the end of that path, and a failed create returns before it.
 */
#include "output/file_output.h"

#include "output/output_state.h"
#include "output/tests_with_progress.h"
#include "platform/base/io_result.h"
#include "platform/console/console_ops.h"
#include "platform/keyboard/key.h"
#include "platform/runtime/channel_statements.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "state/run_state.h"

namespace output {
namespace {
constexpr const char* kFileName = "NUMBERS.TXT";
}

void WriteToFile() {
  GUARD_STACK();
  platform::WriteLn();
  platform::WriteLn("Writing to file ", kFileName, ". . .");
  platform::WriteLn();
  OutputChannel.Bind(kFileName);
  OutputChannel.Create();  // the one create whose failure the program reports in its own words
  // Taking the code also clears it; while it stayed recorded, the warning below would not be
  // written.
  if (platform::TakeIoResult() != 0) {
    platform::SetForeground(run::HighlightColor);
    platform::WriteLn(static_cast<char>(platform::keys::kBell),
                      "Cannot write file - Check for Read-Only file, Hidden file");
    platform::WriteLn("                    or Write-Protected Disk.");
    return;
  }
  WriteTestsWithProgress("Writing test ");
  // The channel holds up to 128 bytes: of three 64-byte tests, the third reaches the file only
  // here.
  platform::Close(OutputChannel);
  run::JobDone = true;
}

}  // namespace output
