#pragma once

#include <cstdint>
#include <string_view>

namespace util {

// Writes `text` at (column, row) with the span of `highlightLength` characters from `highlightPosition`
// (from 1) in the highlight colour and the rest in the normal colour. Leaves the cursor after the text
// and the normal colour set. A position off the screen leaves the cursor where it was.
void WriteHotKeyLabel(std::uint8_t column, std::uint8_t row, std::string_view text, std::uint8_t highlightPosition,
                      std::uint8_t highlightLength, std::uint8_t normalColour, std::uint8_t highlightColour);

}  // namespace util
