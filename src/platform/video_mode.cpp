#include "platform/video_mode.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace platform {

std::uint8_t DetectVideoModeNumber(int terminalFd) {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return kMonochromeMode;
  int error = 0;
  if (setupterm(nullptr, terminalFd, &error) != OK) return kColourMode;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours < 8 ? kMonochromeMode : kColourMode;
}

}  // namespace platform
