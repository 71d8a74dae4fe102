#include "platform/terminfo_colours.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::size_t kLongestName = 512;      // ncurses' limit for a terminal name
constexpr std::size_t kLargestEntry = 32768;   // and for a compiled entry
constexpr unsigned kLegacyMagic = 0432;        // numbers of 16 bits
constexpr unsigned kWideMagic = 01036;         // numbers of 32 bits
constexpr std::size_t kGenericType = 6;        // boolean "gn"
constexpr std::size_t kHardCopy = 7;           // boolean "hc"
constexpr std::size_t kMaxColors = 13;         // number "colors"
constexpr const char* kSystemDirectory = "/usr/share/terminfo";

unsigned Short(const unsigned char* at) { return at[0] | (at[1] << 8); }

// The entry's bytes; static, so that only the pages the entry fills are ever touched.
std::array<unsigned char, kLargestEntry> entry;

std::size_t ReadEntry(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t length = 0;
  for (;;) {
    const ssize_t count = ::read(fd, entry.data() + length, entry.size() - length);
    if (count <= 0) break;
    length += static_cast<std::size_t>(count);
  }
  ::close(fd);
  return length;
}

// The colours of a whole compiled entry, or nothing when it is no entry or names a terminal that
// setupterm refuses.
std::optional<int> ColoursOf(std::size_t length) {
  constexpr std::size_t kHeader = 12;
  if (length < kHeader) return std::nullopt;
  const unsigned magic = Short(&entry[0]);
  if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
  const std::size_t names = Short(&entry[2]), booleans = Short(&entry[4]), numbers = Short(&entry[6]);
  const std::size_t strings = Short(&entry[8]), table = Short(&entry[10]);
  const std::size_t numberSize = magic == kWideMagic ? 4 : 2;
  const std::size_t booleansAt = kHeader + names;
  const std::size_t numbersAt = (booleansAt + booleans + 1) & ~std::size_t{1};  // numbers start on an even byte
  if (numbersAt + numbers * numberSize + strings * 2 + table > length) return std::nullopt;
  const auto isSet = [&](std::size_t boolean) { return boolean < booleans && entry[booleansAt + boolean] == 1; };
  if (isSet(kGenericType) || isSet(kHardCopy)) return std::nullopt;
  if (numbers <= kMaxColors) return -1;
  // Absent (-1) and cancelled (-2) are stored as negative numbers; the library says -1 for both.
  const unsigned char* value = &entry[numbersAt + kMaxColors * numberSize];
  if (magic == kWideMagic) {
    const auto number = static_cast<std::int32_t>(Short(value) | static_cast<std::uint32_t>(Short(value + 2)) << 16);
    return number < 0 ? -1 : number;
  }
  const unsigned number = Short(value);
  return number >= 0xFFFE ? -1 : static_cast<int>(number);
}

// The colours of the entry in `folder` + `subfolder`, or nothing when no entry is there. The path is
// made in place: the program's other texts never need the string library's code.
std::optional<int> ColoursIn(std::string_view folder, std::string_view subfolder, std::string_view name) {
  char path[4096];
  if (folder.size() + subfolder.size() + name.size() + 4 > sizeof path) return std::nullopt;
  char* end = std::copy(folder.begin(), folder.end(), path);
  end = std::copy(subfolder.begin(), subfolder.end(), end);
  *end++ = '/';
  *end++ = name[0];
  *end++ = '/';
  end = std::copy(name.begin(), name.end(), end);
  *end = '\0';
  return ColoursOf(ReadEntry(path));
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<int> TerminfoColours(std::string_view name) {
  // ncurses takes no name that could step out of its folders.
  if (name.empty() || name.size() > kLongestName || name == "." || name == ".." ||
      name.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  // Where ncurses looks, in its order: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS (an empty element is the
  // system's folder), then the folders it was built with.
  std::optional<int> colours;
  const auto foundIn = [&](std::string_view folder, std::string_view subfolder = "") {
    colours = ColoursIn(folder, subfolder, name);
    return colours.has_value();
  };
  if (const std::string_view folder = Variable("TERMINFO"); !folder.empty() && foundIn(folder)) return colours;
  if (const std::string_view home = Variable("HOME"); !home.empty() && foundIn(home, "/.terminfo")) return colours;
  if (std::string_view list = Variable("TERMINFO_DIRS"); !list.empty()) {
    for (;;) {
      const std::size_t colon = list.find(':');
      const std::string_view folder = list.substr(0, colon);
      if (foundIn(folder.empty() ? std::string_view(kSystemDirectory) : folder)) return colours;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", kSystemDirectory}) {
    if (foundIn(folder)) return colours;
  }
  return std::nullopt;
}

}  // namespace platform
