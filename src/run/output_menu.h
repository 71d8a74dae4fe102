#pragma once

namespace run {

inline char MenuChoice = 0;  // "S", "P" or "F", as the key choice returned it

// The menu line of three destinations, until a destination has finished its job.
void ChooseOutputUntilDone();

}  // namespace run
