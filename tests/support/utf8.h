#pragma once
// The code point of one UTF-8 character, to compare what the program sends with what an emulator shows.

#include <string_view>

namespace test_support {

inline char32_t CodePointOf(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return lead;
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  return code;
}

}  // namespace test_support
