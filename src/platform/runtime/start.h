#pragma once
// Starting the platform services, in the order the program needs them: the run-time services first
// (stack guard, standard channels), then the text console on the controlling terminal.

namespace platform {

void StartRunTime();

// Takes the controlling terminal as the console. Without one, says so on standard error in one line
// and ends the run with exit code 1.
void StartConsole();

// On Linux there is no replaceable critical-error handler: device and disk faults are the system's.
// Putting the original back is therefore nothing to do; the call keeps start-up in its order.
inline void RestoreCriticalErrorHandling() {}

}  // namespace platform
