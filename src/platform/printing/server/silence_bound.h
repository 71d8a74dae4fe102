#pragma once
// How long the print server has said and taken nothing, the measure of every bounded wait on it.
// Bytes still leaving the socket are progress: a slow link that moves is not a silent server. Time
// the program did not run (stopped by Ctrl-Z or SIGSTOP, or not scheduled) is not the server's: a
// wait looks at the clock every tenth of a second at most, so a longer gap between two looks counts for little.

#include <chrono>
#include <optional>

namespace platform {

class SilenceBound {
 public:
  using Clock = std::chrono::steady_clock;
  // The most a gap between two looks counts for.
  static constexpr std::chrono::milliseconds kLongestLook{250};

  void Start(Clock::time_point now, std::chrono::milliseconds limit);
  // One look during a wait; `unsent` is how many bytes still wait in the socket to leave, where known.
  // False once the server has been silent for the whole limit.
  bool Look(Clock::time_point now, std::optional<int> unsent);
  // The program ran again after a stop: the time since the last look was not the server's.
  void Resumed(Clock::time_point now) { lastLook_ = now; }

 private:
  std::chrono::milliseconds limit_{};
  Clock::duration silence_{};
  Clock::time_point lastLook_;  // the epoch
  std::optional<int> lastUnsent_;
};

}  // namespace platform
