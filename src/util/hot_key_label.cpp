/*
 * Places the cursor, then writes the text in up to three pieces, before, inside and after the
 * highlighted span, changing the foreground between them.
 */
#include "util/hot_key_label.h"

#include <algorithm>

#include "platform/console/console_ops.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"

namespace util {

void WriteHotKeyLabel(std::uint8_t column, std::uint8_t row, std::string_view text, std::uint8_t highlightPosition,
                      std::uint8_t highlightLength, std::uint8_t normalColour, std::uint8_t highlightColour) {
  GUARD_STACK();
  platform::GoTo(column, row);
  // Position 0 is taken as 1: the span then starts with the first character.
  const std::size_t spanStart = std::min<std::size_t>(std::max<std::uint8_t>(highlightPosition, 1) - 1, text.size());
  // Both ends are held to the text's size, so substr never starts past it. Position 2 and length 1
  // in "[F]ile ?" give the span from 1 to 2, the F.
  const std::size_t spanEnd = std::min(spanStart + highlightLength, text.size());
  if (highlightPosition > 1) {
    platform::SetForeground(normalColour);
    platform::Write(text.substr(0, spanStart));
  }
  platform::SetForeground(highlightColour);
  platform::Write(text.substr(spanStart, spanEnd - spanStart));
  platform::SetForeground(normalColour);
  platform::Write(text.substr(spanEnd));
}

}  // namespace util
