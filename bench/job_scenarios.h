#pragma once
// The jobs the benchmark times, each one run of a command in a fresh 80 x 25 pseudo-terminal.

#include <chrono>
#include <cstddef>
#include <string>

namespace bench {

struct Commands {
  std::string program;  // morse-numbers
  std::string spawner;  // morse-bench-spawn
  std::string leastC;   // morse-bench-least-c: the file job's dialogue and no more
  std::string baseline = "/bin/true";
};

struct FileJobRun {
  double wallMs = 0;
  double peakKiB = 0;
  std::size_t terminalBytes = 0;
  std::size_t fileBytes = 0;  // NUMBERS.TXT as the run left it
  int waitStatus = -1;
};

// "255", Enter, "F" typed ahead, in an empty folder of its own; `command` is the program, the least C
// program or the baseline.
FileJobRun RunFileJob(const Commands& commands, const std::string& command);

struct ScreenJobRun {
  double wallMs = 0;
  std::size_t terminalBytes = 0;
  int pausesAnswered = 0;
  std::size_t testLinesSeen = 0;  // lines of five five-digit groups in the output
  int waitStatus = -1;
};

inline constexpr int kScreenJobTests = 255;
inline constexpr int kScreenJobPauses = 36;  // after tests 7, 14, ... 252

// "255", Enter, "S" typed ahead; a space typed each time the pause prompt has arrived.
ScreenJobRun RunScreenJob(const Commands& commands);

// The characters the screen job shows: its dialogue, tests and pause prompts, a line end counted as 2.
std::size_t ScreenJobShownCharacters();

// Esc typed at the first page pause: the time from its write to "*** Cancelled! ***" arriving.
double EscToCancelledMs(const Commands& commands);

struct KeyAtPauseReport {
  int tries = 0;
  int takenForEsc = 0;   // "*** Cancelled! ***" followed the key
  int pauseNotKept = 0;  // anything else was written, or the space after it did not turn the page
};

// At each pause one of the arrow and function keys is typed in one piece; after `settle` the pause must
// not have ended, and the space typed then must show the next page. Runs the screen job as often as needed.
KeyAtPauseReport KeysAtPause(const Commands& commands, int tries, std::chrono::milliseconds settle);

}  // namespace bench
