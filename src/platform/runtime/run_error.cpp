#include "platform/runtime/run_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/console/console_flush.h"
#include "platform/runtime/run_end.h"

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
  const char* bytes = report.View().data();
  std::size_t left = report.Length();
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // standard output is gone: the exit code still tells
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  EndRun(code);
}

}  // namespace platform
