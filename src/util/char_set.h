#pragma once
// A set of characters, any of the 256 codes, passed by value like the program's other small values.

#include <bitset>
#include <initializer_list>

namespace util {

using CharSet = std::bitset<256>;

inline CharSet CharSetOf(std::initializer_list<unsigned char> characters) {
  CharSet set;
  for (unsigned char c : characters) set.set(c);
  return set;
}

// The upper-case form: only "a" to "z" change.
constexpr char UpCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace util
