#pragma once
// The ends of a run. Every way out that the program itself takes comes through here, so that the
// terminal is always left as it was found.

namespace platform {

inline constexpr int kBreakExitCode = 255;
inline constexpr int kNoTerminalExitCode = 1;  // none at start, or one that cannot do the job or has gone

// What every end does before the process ends: a print job still open is finished, so that the tests
// sent print (cancelled where the server does not take its end at once), and the console finishes
// (colour reset, terminal restored). Done once; again, it does nothing.
void FinishRun();

// Finishes the run and ends the process with the exit code.
[[noreturn]] void EndRun(int exitCode);

}  // namespace platform
