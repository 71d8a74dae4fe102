/*
 * Chooses between monochrome and colour from the environment: a non-empty NO_COLOR wins, then the
 * terminal's colour count decides, and an unknown count means colour.
 */
#include "platform/video_mode.h"

#include <cstdlib>
#include <optional>

#include "platform/terminfo_colours.h"

namespace platform {

std::uint8_t DetectVideoModeNumber() {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return kMonochromeMode;
  const char* term = std::getenv("TERM");
  const std::optional<int> colours = TerminfoColours(term != nullptr ? term : "");
  if (!colours) return kColourMode;
  return *colours < 8 ? kMonochromeMode : kColourMode;
}

}  // namespace platform
