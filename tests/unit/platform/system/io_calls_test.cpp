// The one write and the one read of the program, through injected faults: what each policy does when a
// signal cuts a call short, when a descriptor has no room or no bytes yet, and when a call fails.

#include "platform/system/io_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "support/injected_calls.h"

namespace {

using test_support::Call;
using test_support::InjectedCalls;

// Gives each test a fresh pipe and a signal count of zero. The counter and ActOnSignals are static
// so that the function can be passed to WriteAll without a fixture object.
class Pipe : public testing::Test {
 protected:
  Pipe() {
    EXPECT_EQ(pipe2(ends_, O_CLOEXEC), 0);
    signalsActedOn_ = 0;
  }
  ~Pipe() override {
    close(ends_[0]);
    if (ends_[1] >= 0) close(ends_[1]);
  }
  // Closes the write end first, because the read loop stops only at end of file and would
  // otherwise block once the pipe is empty. The -1 keeps the destructor from closing that
  // descriptor a second time. Nothing can be written to the pipe afterwards, so call this last.
  std::string Drain() {
    close(ends_[1]);
    ends_[1] = -1;
    std::string bytes;
    char buffer[256];
    ssize_t count;
    while ((count = read(ends_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
  }
  static void ActOnSignals() { ++signalsActedOn_; }

  int ends_[2] = {-1, -1};
  static int signalsActedOn_;
};
int Pipe::signalsActedOn_ = 0;

TEST_F(Pipe, AWriteCutShortGoesOnWithTheRestAfterTheSignalsAreActedOn) {
  struct Case {
    const char* what;
    void (*inject)(InjectedCalls&);
    int signalsActedOn;
  };
  // The last number is how often the signal function must run: once for each interrupted call and
  // once for each short write, so two EINTRs and a one-byte write give 3. A plain EAGAIN gives 0,
  // since the pipe really has room and the wait ends without a signal.
  const Case cases[] = {
      {"EINTR before any byte", [](InjectedCalls& calls) { calls.Fail(Call::kWrite, EINTR); }, 1},
      {"three bytes, then the rest", [](InjectedCalls& calls) { calls.Shorten(3); }, 1},
      {"EINTR twice, then one byte",
       [](InjectedCalls& calls) { calls.Fail(Call::kWrite, EINTR).Fail(Call::kWrite, EINTR).Shorten(1); }, 3},
      // No room: the wait for room is woken by a signal, which is acted on, then the write goes on.
      {"EAGAIN", [](InjectedCalls& calls) { calls.Fail(Call::kWrite, EAGAIN); }, 0},
      {"EAGAIN, then a poll a signal cuts short",
       [](InjectedCalls& calls) { calls.Fail(Call::kWrite, EAGAIN).Fail(Call::kPoll, EINTR); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    // The cases share the static counter, so each one starts it again from zero.
    signalsActedOn_ = 0;
    {
      InjectedCalls calls(ends[1]);
      c.inject(calls);
      EXPECT_EQ(platform::WriteAll(ends[1], "Writing test 12", {ActOnSignals, -1}), 0);
    }
    close(ends[1]);
    // The zeros after the 15 bytes read end the string for the comparison below.
    char bytes[64] = {};
    EXPECT_EQ(read(ends[0], bytes, sizeof bytes), 15);
    EXPECT_STREQ(bytes, "Writing test 12");
    EXPECT_EQ(signalsActedOn_, c.signalsActedOn);
    close(ends[0]);
  }
}

TEST_F(Pipe, AWakeDescriptorThatIsReadableWhileThereIsNoRoomMeansASignalCame) {
  int wake[2];
  ASSERT_EQ(pipe2(wake, O_CLOEXEC), 0);
  // The one byte sent is the empty literal's terminating zero; it makes the wake pipe readable
  // before the write begins.
  ASSERT_EQ(write(wake[1], "", 1), 1);
  {
    InjectedCalls calls(ends_[1]);
    calls.Fail(Call::kWrite, EAGAIN);
    EXPECT_EQ(platform::WriteAll(ends_[1], "12", {ActOnSignals, wake[0]}), 0);
    EXPECT_EQ(calls.Calls(Call::kPoll), 1);
  }
  EXPECT_EQ(signalsActedOn_, 1);
  EXPECT_EQ(Drain(), "12");
  close(wake[0]);
  close(wake[1]);
}

TEST_F(Pipe, WithoutAPolicyAWriteRetriesAndAFailureIsItsErrno) {
  {
    InjectedCalls calls(ends_[1]);
    // The retries deliver "a" first and then "bc", with a wait for room in between.
    calls.Fail(Call::kWrite, EINTR).Shorten(1).Fail(Call::kWrite, EAGAIN);
    EXPECT_EQ(platform::WriteAll(ends_[1], "abc"), 0);
  }
  {
    InjectedCalls calls(ends_[1]);
    calls.Fail(Call::kWrite, EIO);
    EXPECT_EQ(platform::WriteAll(ends_[1], "lost"), EIO);
  }
  {
    InjectedCalls calls(ends_[1]);
    // Two bytes go through, then a write returns 0, which must end the loop with an error instead
    // of repeating forever.
    calls.Shorten(2).Shorten(0);
    EXPECT_EQ(platform::WriteAll(ends_[1], "full"), ENOSPC) << "a write that takes nothing is a full disk";
  }
  {
    InjectedCalls calls(ends_[1]);
    calls.Fail(Call::kWrite, EAGAIN).Fail(Call::kPoll, ENOMEM);
    EXPECT_EQ(platform::WriteAll(ends_[1], "x"), ENOMEM) << "a wait for room that fails";
  }
  // "abc" comes from the first block and "fu" from the short write; the two failed writes left
  // nothing in the pipe.
  EXPECT_EQ(Drain(), "abcfu");
}

TEST_F(Pipe, AReadThatASignalCutsShortOrThatFindsNothingGivesNoBytesAndDoesNotEnd) {
  // These two bytes stay in the pipe through both injected faults, and the first undisturbed read
  // gets them.
  ASSERT_EQ(write(ends_[1], "5\r", 2), 2);
  std::uint8_t buffer[16];
  for (const int error : {EINTR, EAGAIN}) {
    InjectedCalls calls(ends_[0]);
    calls.Fail(Call::kRead, error);
    const platform::ReadOutcome read = platform::ReadSome(ends_[0], buffer);
    EXPECT_EQ(read.count, 0u);
    EXPECT_FALSE(read.ended);
  }
  const platform::ReadOutcome read = platform::ReadSome(ends_[0], buffer);
  EXPECT_EQ(read.count, 2u);
  {
    InjectedCalls calls(ends_[0]);
    calls.Fail(Call::kRead, EIO);
    const platform::ReadOutcome failed = platform::ReadSome(ends_[0], buffer);
    EXPECT_TRUE(failed.ended);
    EXPECT_EQ(failed.error, EIO);
  }
  // With the only write end closed and the pipe empty, a read returns 0. That also sets ended, so
  // only the error of 0 tells it from the EIO above.
  close(ends_[1]);
  ends_[1] = -1;
  const platform::ReadOutcome end = platform::ReadSome(ends_[0], buffer);
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.error, 0) << "end of file";
}

// Linux frees the descriptor even when close reports EINTR, so a second close could hit a file
// that has since been given the same number.
TEST(CloseOnce, AFailureIsReportedAndNeverRetried) {
  for (const int error : {EIO, EINTR}) {
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    InjectedCalls calls(fd);
    calls.Fail(Call::kClose, error);
    EXPECT_EQ(platform::CloseOnce(fd), error);
    EXPECT_EQ(calls.Calls(Call::kClose), 1);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is gone all the same";
  }
}

TEST(SetMode, ASignalRetriesTheChangeAndAFailureIsItsErrno) {
  int master = -1;
  int slave = -1;
  // Terminal modes can be set only on a terminal, so a pseudo-terminal stands in for the pipe
  // here.
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  {
    InjectedCalls calls(slave);
    calls.Fail(Call::kTcsetattr, EINTR);
    EXPECT_EQ(platform::SetMode(slave, mode), 0);
    // The first call fails with EINTR and the second makes the change, which is read back from the
    // terminal below.
    EXPECT_EQ(calls.Calls(Call::kTcsetattr), 2);
  }
  termios now{};
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_EQ(now.c_lflag & ECHO, 0u);
  {
    InjectedCalls calls(slave);
    calls.Fail(Call::kTcsetattr, EIO);
    EXPECT_EQ(platform::SetMode(slave, mode), EIO);
  }
  close(master);
  close(slave);
}

}  // namespace
