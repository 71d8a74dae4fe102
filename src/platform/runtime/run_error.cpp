#include "platform/runtime/run_error.h"

#include <unistd.h>

#include <cstdio>

#include "platform/console/console_ops.h"
#include "platform/runtime/run_end.h"
#include "platform/system/io_calls.h"
#include "platform/terminal/terminal_signals.h"

// The linker's mark of where the program was loaded, under the linker's own name.
extern "C" char __executable_start;  // NOLINT(bugprone-reserved-identifier)

namespace platform {

Text<40> RunErrorReport(int code, std::uint32_t place) {
  char line[48];
  const int length = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code,
                                   (place >> 16) & 0xFFFFu, place & 0xFFFFu);
  return std::string_view(line, static_cast<std::size_t>(length));
}

std::uint32_t PlaceOf(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(&__executable_start));
}

// The report follows what the screen showed, on a terminal that is the shell's again: standard output
// may take nothing for as long as its reader likes (a full pipe nobody reads), and Ctrl-C ends the run
// meanwhile, the wait being one that watches the signals. A standard output that fails (gone, full)
// loses the report: the exit code still tells.
void RunError(int code, const void* address) {
  FinishRun();
  const Text<40> report = RunErrorReport(code, PlaceOf(address));
  WriteAll(STDOUT_FILENO, report.View(), {ActOnConsoleSignals, SignalWakeFd(), true});
  EndRun(code);
}

}  // namespace platform
