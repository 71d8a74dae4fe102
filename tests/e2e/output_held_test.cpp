// Output that is held up: a terminal that takes nothing (its flow stopped, as a stuck link leaves it) and
// a standard output that takes nothing (a full pipe nobody reads). Neither holds up the end of the run:
// a fatal signal still ends it, and the run-time error report waits with the terminal already the
// shell's again, Ctrl-C ending the run meanwhile.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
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
using test_support::PtySession;
namespace keys = test_support::keys;
using namespace std::chrono_literals;

// The terminal's output stopped, as tcflow(TCOOFF) or a flow control byte stops it, until this ends.
class StoppedOutput {
 public:
  explicit StoppedOutput(const PtySession& session)
      : fd_(::open(session.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::tcflow(fd_, TCOOFF), 0);
  }
  ~StoppedOutput() {
    ::tcflow(fd_, TCOON);
    ::close(fd_);
  }
  StoppedOutput(const StoppedOutput&) = delete;
  StoppedOutput& operator=(const StoppedOutput&) = delete;

 private:
  int fd_;
};

TEST(OutputHeldEndToEnd, AFatalSignalEndsTheRunWhileTheTerminalTakesNoOutput) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    PtySession session(ProgramOptions());
    const std::string before = session.TerminalSettings();
    ASSERT_TRUE(StartAtFirstPrompt(session));
    {
      const StoppedOutput stopped(session);
      session.Type("123");  // whose echo waits for room
      std::this_thread::sleep_for(50ms);
      session.SendSignal(signal);
      EXPECT_EQ(session.WaitForExit(), ExitStatus::Signal(signal));
    }
    EXPECT_EQ(session.TerminalSettings(), before);
  }
}

// A pipe for standard output, full, whose reader reads nothing until told; the program's end blocks
// in its writes, as a pipe's writer does.
class FullPipe {
 public:
  FullPipe() {
    EXPECT_EQ(::pipe2(ends_, O_CLOEXEC | O_NONBLOCK), 0);
    EXPECT_EQ(::fcntl(ends_[1], F_SETPIPE_SZ, 4096), 4096);
    const std::string page(4096, 'x');
    while (::write(ends_[1], page.data(), page.size()) > 0) {
    }
    EXPECT_EQ(errno, EAGAIN);
    filled_ = Held();
    ::fcntl(ends_[1], F_SETFL, 0);  // the program's copy blocks, as standard output does
  }
  ~FullPipe() {
    ::close(ends_[0]);
    if (ends_[1] >= 0) ::close(ends_[1]);
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;

  int WriteEnd() const { return ends_[1]; }
  void CloseWriteEnd() {  // once the program has its own
    ::close(ends_[1]);
    ends_[1] = -1;
  }
  // Reads what is there and, once the pipe is empty, what comes after it until the program ends.
  std::string ReadToEnd() {
    ::fcntl(ends_[0], F_SETFL, 0);
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(ends_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
  }
  std::size_t Filled() const { return filled_; }

 private:
  std::size_t Held() const {
    int held = 0;
    return ::ioctl(ends_[0], FIONREAD, &held) == 0 ? static_cast<std::size_t>(held) : 0;
  }

  int ends_[2] = {-1, -1};
  std::size_t filled_ = 0;
};

// The terminal as it was found, while the program still runs.
testing::AssertionResult WaitForSettings(PtySession& session, const std::string& settings) {
  const auto deadline = std::chrono::steady_clock::now() + test_support::kPatience;
  while (session.TerminalSettings() != settings) {
    session.Pump();
    if (!session.Running()) return testing::AssertionFailure() << "the program ended";
    if (std::chrono::steady_clock::now() > deadline) {
      return testing::AssertionFailure() << "the terminal is still in the program's mode\n"
                                         << session.TerminalSettings();
    }
    std::this_thread::sleep_for(10ms);
  }
  return testing::AssertionSuccess();
}

TEST(OutputHeldEndToEnd, TheReportWaitsForAFullStandardOutputWithTheTerminalRestoredAndCtrlCEndsIt) {
  const std::regex report("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  for (const bool readerReads : {false, true}) {
    SCOPED_TRACE(readerReads ? "the reader reads at last" : "Ctrl-C while the report waits");
    test_support::TempFolder folder;
    std::filesystem::create_symlink("/dev/full", folder.Path() / "NUMBERS.TXT");  // a full disk
    FullPipe pipe;
    test_support::PtyOptions options = ProgramOptions();
    options.workingDirectory = folder.Path().string();
    options.standardOutput = pipe.WriteEnd();
    PtySession session(options);
    const std::string before = session.TerminalSettings();
    ASSERT_TRUE(StartAtMenu(session, 3));
    pipe.CloseWriteEnd();
    session.Type("f");
    ASSERT_TRUE(WaitForSettings(session, before));
    // Sent before the terminal was restored, so on its way to the screen by now.
    ASSERT_TRUE(session.WaitUntil("the colour reset", [&session](const test_support::VtermScreen&) {
      return ColourResetLast(session.Output());
    }));
    EXPECT_EQ(session.Screen().Row(kProgressRow), "Writing test 2");
    if (readerReads) {
      const std::string read = pipe.ReadToEnd();
      EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
      ASSERT_EQ(read.size() > pipe.Filled() ? read.substr(0, pipe.Filled()) : read, std::string(pipe.Filled(), 'x'));
      EXPECT_TRUE(std::regex_match(read.substr(pipe.Filled()), report))
          << testing::PrintToString(read.substr(pipe.Filled()));
    } else {
      session.Type(keys::Ctrl('c'));
      EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
      EXPECT_EQ(pipe.ReadToEnd(), std::string(pipe.Filled(), 'x')) << "the report never came";
    }
    EXPECT_EQ(session.TerminalSettings(), before);
  }
}

}  // namespace
}  // namespace e2e
