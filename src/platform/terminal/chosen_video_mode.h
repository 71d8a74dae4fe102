#pragma once
// The video mode a terminal gets: monochrome when NO_COLOR is set and not empty, or when terminfo says
// the terminal has fewer than 8 colours (or no `setaf`, or no `sgr0` to take them back); colour
// otherwise, also for a terminal terminfo does not know.

#include <cstdint>

#include "platform/screen/video_mode.h"
#include "platform/terminal/terminal_abilities.h"

namespace platform {

std::uint8_t VideoModeNumberFor(const TerminalAbilities& abilities);

}  // namespace platform
