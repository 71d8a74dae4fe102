#pragma once
// What the output routines share: the counter of the current job's tests and the run's one named
// output channel, bound to the printer or to the file.

#include <cstdint>

#include "platform/channels/named_channel.h"

namespace output {

inline std::uint8_t TestNumber = 0;
inline platform::NamedChannel OutputChannel;

}  // namespace output
