#pragma once
// A length-prefixed text of fixed capacity, as the program's texts are declared: single-byte
// characters, no heap. Storing more than the capacity keeps the first Capacity characters, silently.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

template <std::size_t Capacity>
class Text {
  static_assert(Capacity >= 1 && Capacity <= 255, "a text holds 1 to 255 characters");

 public:
  constexpr Text() = default;
  constexpr Text(std::string_view text) { Assign(text); }  // NOLINT: texts convert like strings
  // Only the characters the text holds are copied; the rest of its room is never read.
  constexpr Text(const Text& other) { Assign(other.View()); }
  constexpr Text& operator=(const Text& other) {
    if (this != &other) Assign(other.View());  // assigning clears first, which would lose a text's own
    return *this;
  }

  constexpr void Assign(std::string_view text) {
    length_ = 0;
    Append(text);
  }
  constexpr void Append(std::string_view text) {
    for (char c : text) {
      if (length_ == Capacity) return;
      chars_[length_++] = c;
    }
  }
  constexpr void Append(char c) { Append(std::string_view(&c, 1)); }
  constexpr void Clear() { length_ = 0; }
  constexpr void Truncate(std::size_t length) {
    if (length < length_) length_ = static_cast<std::uint8_t>(length);
  }

  constexpr std::size_t Length() const { return length_; }
  constexpr bool Empty() const { return length_ == 0; }
  static constexpr std::size_t MaxLength() { return Capacity; }
  // Positions count from 0 here, as everywhere in C++.
  constexpr char operator[](std::size_t index) const { return chars_[index]; }
  constexpr std::string_view View() const { return {chars_, length_}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT

 private:
  std::uint8_t length_ = 0;
  char chars_[Capacity];  // not cleared: a text of 255 is made for every digit of a test
};

}  // namespace platform
