#pragma once
// One command run in a fresh pseudo-terminal, as a person runs it from a terminal window: the terminal
// is its controlling terminal, keys may be typed ahead before it starts or typed while it runs, and
// every byte it writes to the terminal is collected. Made for timing, so it does nothing on its own
// between the calls of its user: no terminal emulation, no copying beyond one string.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct JobRequest {
  std::string spawner;  // morse-bench-spawn, which starts the command and measures it
  std::vector<std::string> command;
  std::string workingDirectory;  // empty: the driver's own
  std::string typedAhead;        // in the terminal's input queue before the command starts
  int columns = 80;
  int rows = 25;
};

// What the spawner measured: the command's own wall time (fork to reap) and peak resident size.
struct JobResult {
  int waitStatus = -1;
  std::chrono::nanoseconds wall{0};
  long peakKiB = 0;
  std::string output;  // every byte the command wrote to the terminal
};

class PtyJob {
 public:
  // Opens the terminal and types the keys ahead; the echo the terminal makes of them (it is still in its
  // default, line-edited mode) is read away, so that Output() holds only what the command writes.
  explicit PtyJob(JobRequest request);
  ~PtyJob();
  PtyJob(const PtyJob&) = delete;
  PtyJob& operator=(const PtyJob&) = delete;

  void Start();
  // Bytes as the keyboard sends them, in one write where the terminal takes them whole.
  void Type(std::string_view bytes);

  using OutputCheck = std::function<bool(std::string_view output)>;
  // Reads what the command writes until `check` holds on all of it; false when the command ended or the
  // timeout passed first.
  bool ReadUntil(const OutputCheck& check, std::chrono::milliseconds timeout);
  // Reads for the whole span; returns how many bytes arrived meanwhile.
  std::size_t ReadFor(std::chrono::milliseconds span);

  // Waits for the command's end (killing it after the timeout) and returns the measurement.
  JobResult Finish(std::chrono::milliseconds timeout);

  const std::string& Output() const { return output_; }

 private:
  void ReadAvailable();
  // Waits at most `timeout` for output or the spawner's report; false when neither came.
  bool WaitForActivity(std::chrono::milliseconds timeout);
  void ReadReport();
  bool Ended() const { return reportDone_; }

  JobRequest request_;
  int master_ = -1;
  int slave_ = -1;   // kept open: the command's last output stays readable after it ended
  int report_ = -1;  // the spawner's result line
  pid_t spawner_ = -1;
  bool reportDone_ = false;
  std::string reportLine_;
  std::string output_;
};

}  // namespace bench
