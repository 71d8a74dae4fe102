#include "platform/runtime/run_error.h"

#include <unistd.h>

#include <cstdio>

#include "platform/console/console_ops.h"
#include "platform/runtime/run_end.h"
#include "platform/system/io_calls.h"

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

void RunError(int code, const void* address) {
  BringTerminalUpToDate();  // the report follows what the screen showed
  const Text<40> report = RunErrorReport(code, PlaceOf(address));
  // A standard output that fails (gone, full) loses the report: the exit code still tells.
  WriteAll(STDOUT_FILENO, report.View());
  EndRun(code);
}

}  // namespace platform
