// A file job that ends in the middle, by Ctrl-C or by the run-time error report: what the terminal
// shows at the end is the progress the job really reached, not an older frame of it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtyOptions;
using test_support::PtySession;
using test_support::TempFolder;
using test_support::VtermScreen;
namespace keys = test_support::keys;

constexpr int kRecordBytes = 64;  // one test in the file

PtyOptions InFolder(const TempFolder& folder) {
  PtyOptions options = ProgramOptions();
  options.workingDirectory = folder.Path().string();
  return options;
}

// NUMBERS.TXT as a pipe whose reader takes nothing until told: the job stops in a write once the
// pipe's one page is full, in the middle of its 255 tests.
class StalledFile {
 public:
  explicit StalledFile(const TempFolder& folder) {
    const std::string path = (folder.Path() / "NUMBERS.TXT").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::fcntl(fd_, F_SETPIPE_SZ, 4096), 4096);
  }
  ~StalledFile() { ::close(fd_); }
  StalledFile(const StalledFile&) = delete;
  StalledFile& operator=(const StalledFile&) = delete;

  // Whether the pipe is full: the program waits in its write.
  bool Full() const {
    int held = 0;
    return ::ioctl(fd_, FIONREAD, &held) == 0 && held == 4096;
  }
  // Takes what comes, one block of the program's at a time and slowly, until the program closes its
  // end: a break that the terminal delivers late still finds the job in the middle.
  std::size_t DrainUntilClosed(PtySession& session) {
    char bytes[2 * kRecordBytes];
    for (;;) {
      pollfd watched{fd_, POLLIN, 0};
      ::poll(&watched, 1, 50);
      const ssize_t count = ::read(fd_, bytes, sizeof bytes);
      if (count > 0) received_ += static_cast<std::size_t>(count);
      if (count == 0) return received_;
      session.Pump();
      if (count < 0 && !session.Running()) return received_;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  int fd_ = -1;
  std::size_t received_ = 0;
};

// Reads the terminal meanwhile: Ctrl-C makes the terminal throw away output not read yet.
testing::AssertionResult WaitForFullPipe(const StalledFile& file, PtySession& session) {
  const auto deadline = std::chrono::steady_clock::now() + test_support::kPatience;
  while (!file.Full()) {
    session.Pump();
    if (std::chrono::steady_clock::now() > deadline) return testing::AssertionFailure() << "the pipe never filled";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  session.Pump();
  return testing::AssertionSuccess();
}

TEST(JobStoppedMidwayEndToEnd, CtrlCShowsTheLastProgressReachedThenCaretC) {
  TempFolder folder;
  StalledFile file(folder);
  PtySession session(InFolder(folder));
  ASSERT_TRUE(StartAtMenu(session, 255));
  session.Type("F");
  ASSERT_TRUE(WaitForFullPipe(file, session));
  // The break cuts the waiting write short and ends the run there. The terminal turns the typed Ctrl-C
  // into the signal a moment later, and throws away what was written and not read before then: the
  // file is not read until that moment has surely passed.
  session.Type(keys::Ctrl('c'));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::size_t received = file.DrainUntilClosed(session);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));

  // "^C" follows the count shown, and that count is the last one reached: its test completed the block
  // of two that was waiting to be written, and the file holds the tests before that block.
  const VtermScreen& screen = session.Screen();
  std::smatch shown;
  const std::string row = screen.Row(kProgressRow);
  ASSERT_TRUE(std::regex_match(row, shown, std::regex("Writing test ([0-9]+) \\^C"))) << screen.Dump();
  const int reached = std::stoi(shown[1]);
  EXPECT_LT(reached, 255);
  EXPECT_EQ(reached % 2, 0);
  EXPECT_EQ(received, static_cast<std::size_t>((reached - 2) * kRecordBytes)) << "progress " << reached;
  EXPECT_EQ(screen.CursorRow(), kProgressRow + 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_TRUE(ColourResetLast(session.Output()));
}

TEST(JobStoppedMidwayEndToEnd, TheRunTimeErrorReportFollowsTheProgressReached) {
  // A full disk: the first block of two tests cannot be written.
  TempFolder folder;
  std::filesystem::create_symlink("/dev/full", folder.Path() / "NUMBERS.TXT");
  PtySession session(InFolder(folder));
  ASSERT_TRUE(StartAtMenu(session, 255));
  session.Type("F");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
  const VtermScreen& screen = session.Screen();
  EXPECT_TRUE(std::regex_match(screen.Row(kProgressRow),
                               std::regex("Writing test 2 Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << screen.Dump();
  EXPECT_TRUE(ColourResetLast(session.Output()));
}

}  // namespace
}  // namespace e2e
