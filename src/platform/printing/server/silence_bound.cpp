/*
 * Adds up the gaps between looks, and starts again from zero when the socket's unsent bytes fall.
 */
#include "platform/printing/server/silence_bound.h"

#include <algorithm>

namespace platform {

void SilenceBound::Start(Clock::time_point now, std::chrono::milliseconds limit) {
  limit_ = limit;
  silence_ = {};
  lastLook_ = now;
  lastUnsent_.reset();
}

bool SilenceBound::Look(Clock::time_point now, std::optional<int> unsent) {
  // After a stop of 3000 ms the gap adds only 250, an eighth of a 2000 ms limit.
  const Clock::duration gap = std::min<Clock::duration>(now - lastLook_, kLongestLook);
  lastLook_ = now;
  const bool moved = unsent && lastUnsent_ && *unsent < *lastUnsent_;
  lastUnsent_ = unsent;
  silence_ = moved ? Clock::duration{} : silence_ + gap;
  return silence_ < limit_;
}

}  // namespace platform
