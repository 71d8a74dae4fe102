/*
 * Tests NO_COLOR before the terminal's abilities, so a non-empty value gives monochrome even on a
 * terminal with 16 colours.
 */
#include "platform/terminal/chosen_video_mode.h"

#include <cstdlib>

namespace platform {

std::uint8_t VideoModeNumberFor(const TerminalAbilities& abilities) {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return kMonochromeMode;
  return abilities.described && abilities.colours < 8 ? kMonochromeMode : kColourMode;
}

}  // namespace platform
