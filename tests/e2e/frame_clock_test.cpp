// The console counts its frames by the monotonic clock: a wall clock stepped back (by hand, or by a
// time service) while a job runs does not stop the screen from following the job.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "known_seed.h"
#include "output_menu.h"
#include "program_under_test.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::PtySession;
using test_support::TempFolder;
using test_support::VtermScreen;

// The test number the progress row shows; 0 before the first.
int ProgressShown(const VtermScreen& screen) {
  std::smatch number;
  const std::string row = screen.Row(kProgressRow);
  return std::regex_match(row, number, std::regex("Writing test ([0-9]+)")) ? std::stoi(number[1]) : 0;
}

// The wall clock the program sees, as a faketime setting; the file is replaced whole, so that the
// program never reads half of it.
void SetWallClock(const fs::path& file, const std::string& setting) {
  const fs::path next = file.string() + ".next";
  std::ofstream(next) << setting << "\n";
  fs::rename(next, file);
}

// The reading end of NUMBERS.TXT made a named pipe that holds one page, so that the job stops in its
// write whenever the test reads nothing.
class SlowReader {
 public:
  explicit SlowReader(const fs::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), "mkfifo");
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open the pipe");
    capacity_ = fcntl(fd_, F_SETPIPE_SZ, 4096);
    if (capacity_ < 0) throw std::system_error(errno, std::generic_category(), "F_SETPIPE_SZ");
  }
  ~SlowReader() { close(fd_); }
  SlowReader(const SlowReader&) = delete;
  SlowReader& operator=(const SlowReader&) = delete;

  // Waits until the pipe is full: the job is held in its write. After the patience (a hang), whatever
  // it holds then.
  testing::AssertionResult WaitUntilFull() {
    const auto deadline = std::chrono::steady_clock::now() + test_support::kPatience;
    int held = 0;
    while (ioctl(fd_, FIONREAD, &held) == 0 && held < capacity_) {
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (held == capacity_) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the pipe holds " << held << " of " << capacity_ << " bytes";
  }
  // Reads what the pipe holds now, and no more than that: the job goes on until the pipe is full again.
  std::size_t Drain() {
    int held = 0;
    if (ioctl(fd_, FIONREAD, &held) != 0 || held == 0) return 0;
    std::vector<char> buffer(static_cast<std::size_t>(held));
    const ssize_t got = read(fd_, buffer.data(), buffer.size());
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  // Reads until the program closes the file; the number of bytes.
  std::size_t ReadToEnd() {
    std::size_t total = 0;
    char buffer[4096];
    pollfd ready{fd_, POLLIN, 0};
    while (poll(&ready, 1, static_cast<int>(test_support::kPatience.count())) > 0) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got == 0) break;  // the program has closed the file
      if (got > 0) total += static_cast<std::size_t>(got);
    }
    return total;
  }

 private:
  int fd_ = -1;
  int capacity_ = 0;
};

TEST(FrameClockEndToEnd, AWallClockSteppedBackInTheMiddleOfAJobLeavesTheProgressCounting) {
  TempFolder folder;
  const fs::path clock = folder.Path() / "wall-clock";
  SetWallClock(clock, "+0");
  SlowReader reader(folder.Path() / "NUMBERS.TXT");
  test_support::PtyOptions options = ProgramOptions(SettableClockEnvironment(clock.string()));
  options.workingDirectory = folder.Path().string();
  PtySession session(options);
  ASSERT_TRUE(StartAtMenu(session, 255));
  session.Type("F");
  ASSERT_TRUE(reader.WaitUntilFull()) << session.Screen().Dump();
  session.Pump();
  const int shownBefore = ProgressShown(session.Screen());

  // A day back while the job waits; more than a frame passes on the monotonic clock before it goes on.
  SetWallClock(clock, "-1d");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::size_t written = reader.Drain();
  ASSERT_TRUE(reader.WaitUntilFull()) << "after the clock stepped back, " << written << " bytes read, running "
                                      << session.Running() << "\n"
                                      << (session.Pump(), session.Screen().Dump());
  ASSERT_TRUE(session.WaitUntil("the progress counted on while the job waits again",
                                [&](const VtermScreen& screen) { return ProgressShown(screen) > shownBefore; }));

  written += reader.ReadToEnd();
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  EXPECT_EQ(written, KnownSeedFile(255).size());
  EXPECT_EQ(ProgressShown(session.Screen()), 255);
}

}  // namespace
}  // namespace e2e
