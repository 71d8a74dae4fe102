#include "platform/printing/paper/system_paper.h"

#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/io_calls.h"

namespace platform {
namespace {

// The file's first 4 KiB, which hold its name, however many comment lines come first, on any system;
// empty when it cannot be read. Read with the program's own calls, not a stream, which would bring the
// C++ library's locales into the program.
std::string FileStart(const char* file) {
  const int fd = Open(file, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return "";
  std::string text;
  std::uint8_t buffer[4096];
  for (ReadOutcome read; text.size() < sizeof buffer && !(read = ReadSome(fd, buffer)).ended;) {
    text.append(reinterpret_cast<const char*>(buffer), read.count);
  }
  CloseOnce(fd);
  return text;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string SystemPaperName(const char* file) {
  if (const char* name = std::getenv("PAPERSIZE"); name != nullptr && *name != '\0') return name;
  const std::string text = FileStart(file);
  std::string_view rest = text;
  while (!rest.empty()) {
    if (IsSpace(rest.front())) {
      rest.remove_prefix(1);
    } else if (rest.front() == '#') {
      const std::size_t lineEnd = rest.find('\n');  // a comment to the line's end
      rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd);
    } else {
      std::size_t end = 0;
      while (end < rest.size() && !IsSpace(rest[end])) ++end;
      return std::string(rest.substr(0, end));
    }
  }
  return "";
}

}  // namespace platform
