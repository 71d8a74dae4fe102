// The named output channel on disk files: create, the 128-byte buffer, close, and the failures.

#include "platform/channels/named_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/io_result.h"
#include "platform/terminal/terminal_signals.h"
#include "support/injected_calls.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class NamedChannelFile : public testing::Test {
 protected:
  NamedChannelFile() : path_(folder_.Path() / "NUMBERS.TXT") { platform::TakeIoResult(); }
  std::string Contents() {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteFile(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  int CreateChannel() {
    channel_.Bind(path_.string());
    channel_.Create();
    return platform::TakeIoResult();
  }

  test_support::TempFolder folder_;
  fs::path path_;
  platform::NamedChannel channel_;
};

TEST_F(NamedChannelFile, HoldsBytesUntil128AreThereAndWritesTheRestAtClose) {
  ASSERT_EQ(CreateChannel(), 0);
  const std::string record(64, 'r');
  channel_.Put(record);
  EXPECT_EQ(fs::file_size(path_), 0u);
  channel_.Put(record);
  EXPECT_EQ(fs::file_size(path_), 128u);
  channel_.Put(record);
  EXPECT_EQ(fs::file_size(path_), 128u);
  channel_.Close();
  EXPECT_EQ(platform::TakeIoResult(), 0);
  EXPECT_EQ(Contents(), record + record + record);
  EXPECT_FALSE(channel_.IsOpen());
}

TEST_F(NamedChannelFile, EmptiesAnExistingFileOfAnySize) {
  WriteFile(std::string(100000, 'o'));
  ASSERT_EQ(CreateChannel(), 0);
  channel_.Put("new");
  channel_.Close();
  EXPECT_EQ(Contents(), "new");
}

// An empty file is left as it is rather than truncated, but its time is still that of the new sheet.
TEST_F(NamedChannelFile, MarksAnExistingEmptyFileAsWrittenNowEvenBeforeItsFirstByte) {
  WriteFile("");
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  fs::last_write_time(path_, longAgo);
  ASSERT_EQ(CreateChannel(), 0);
  EXPECT_GT(fs::last_write_time(path_), longAgo + std::chrono::hours(24 * 364));
  channel_.Close();
  EXPECT_EQ(Contents(), "");
}

TEST_F(NamedChannelFile, CreatesWithPlainPermissionsUnderTheUmask) {
  const mode_t old = ::umask(022);
  ASSERT_EQ(CreateChannel(), 0);
  ::umask(old);
  channel_.Close();
  EXPECT_EQ(fs::status(path_).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(NamedChannelFile, RefusesAReadOnlyFileForEveryUserAndLeavesItUntouched) {
  WriteFile("keep me");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(CreateChannel(), EACCES);  // root too
  EXPECT_FALSE(channel_.IsOpen());
  EXPECT_EQ(Contents(), "keep me");
}

TEST_F(NamedChannelFile, RecordsWhyACreateFails) {
  fs::create_directory(path_);
  EXPECT_EQ(CreateChannel(), EISDIR);
  path_ = folder_.Path() / "missing" / "NUMBERS.TXT";
  EXPECT_EQ(CreateChannel(), ENOENT);
  EXPECT_FALSE(channel_.IsOpen());
}

TEST_F(NamedChannelFile, AnOpenCutShortBySignalsIsMadeAgainUntilTheFileIsThere) {
  {
    test_support::InjectedCalls calls;
    calls.Fail(test_support::Call::kOpen, EINTR).Fail(test_support::Call::kOpen, EINTR);
    ASSERT_EQ(CreateChannel(), 0);
    EXPECT_EQ(calls.Calls(test_support::Call::kOpen), 3);
  }
  EXPECT_TRUE(channel_.IsOpen());
  EXPECT_TRUE(fs::exists(path_));
  channel_.Close();
  EXPECT_EQ(platform::TakeIoResult(), 0);
}

TEST_F(NamedChannelFile, AFifoWithoutAReaderFailsAtOnceAndOneWithAReaderIsWritten) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0666), 0);
  EXPECT_EQ(CreateChannel(), ENXIO);  // no reader: at once, where a plain open would wait for ever
  EXPECT_FALSE(channel_.IsOpen());

  const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(CreateChannel(), 0);
  channel_.Put(std::string(128, 'x'));
  channel_.Close();
  EXPECT_EQ(platform::TakeIoResult(), 0);
  char bytes[256];
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 128);
  ::close(reader);
}

TEST_F(NamedChannelFile, AFullDiskRecords101WhenTheBufferIsWrittenOut) {
  fs::create_symlink("/dev/full", path_);
  ASSERT_EQ(CreateChannel(), 0);  // a device is written as it is, the link followed
  channel_.Put(std::string(127, 'x'));
  EXPECT_FALSE(platform::IoErrorPending());
  channel_.Put("x");
  EXPECT_EQ(platform::TakeIoResult(), 101);
  channel_.Close();
  platform::TakeIoResult();
}

TEST_F(NamedChannelFile, DoesNothingWhileACodeIsRecorded) {
  ASSERT_EQ(CreateChannel(), 0);
  platform::RecordIoError(5);
  channel_.Put(std::string(200, 'x'));
  EXPECT_EQ(platform::TakeIoResult(), 5);
  channel_.Close();
  EXPECT_EQ(platform::TakeIoResult(), 0);
  EXPECT_EQ(Contents(), "");  // the statement made while the code was recorded wrote nothing
}

TEST_F(NamedChannelFile, WritesCutShortGoOnUntilEveryByteIsOnTheDisk) {
  ASSERT_EQ(CreateChannel(), 0);
  const std::string record = std::string(62, '1') + "\r\n";
  {
    test_support::InjectedCalls calls;
    calls.Fail(test_support::Call::kWrite, EINTR).Shorten(5).Fail(test_support::Call::kWrite, EAGAIN).Shorten(100);
    channel_.Put(record + record + record);
    channel_.Close();
    EXPECT_GE(calls.Calls(test_support::Call::kWrite), 5);
  }
  EXPECT_EQ(platform::TakeIoResult(), 0);
  EXPECT_EQ(Contents(), record + record + record);
}

TEST_F(NamedChannelFile, ACloseThatFailsRecordsItsCodeAndReleasesTheFile) {
  ASSERT_EQ(CreateChannel(), 0);
  channel_.Put("12345");
  {
    test_support::InjectedCalls calls;
    calls.Fail(test_support::Call::kClose, EIO);
    channel_.Close();
    EXPECT_EQ(calls.Calls(test_support::Call::kClose), 1) << "a close is never tried again";
  }
  EXPECT_EQ(platform::TakeIoResult(), EIO);
  EXPECT_FALSE(channel_.IsOpen());
  EXPECT_EQ(Contents(), "12345");
}

// A FIFO without room is waited for together with the signal pipe. A byte left in the pipe whose
// signal the console has already taken (the handler writes it after setting its flag) wakes that
// wait once, not for ever: the wait sleeps until the reader makes room. In a child, since the
// signals' handlers stay for the process.
TEST_F(NamedChannelFile, AWakeUpWithoutASignalWakesTheWaitForRoomOnlyOnce) {
  ASSERT_EQ(::mkfifo(path_.c_str(), 0666), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    if (platform::InstallTerminalSignals() != 0) _exit(200);
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    const int filler = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (reader < 0 || filler < 0 || CreateChannel() != 0) _exit(201);
    const std::string chunk(4096, 'f');
    while (::write(filler, chunk.data(), chunk.size()) > 0) {
    }
    while (::write(filler, "f", 1) > 0) {
    }
    // The stale byte: written to the pipe's read end through its /proc name, as no handler would.
    const std::string wakePath = "/proc/self/fd/" + std::to_string(platform::SignalWakeFd());
    const int waker = ::open(wakePath.c_str(), O_WRONLY);
    if (waker < 0 || ::write(waker, "", 1) != 1) _exit(202);
    std::thread room([reader] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      char bytes[65536];
      while (::read(reader, bytes, sizeof bytes) > 0) {
      }
    });
    int polls = 0;
    {
      test_support::InjectedCalls calls;
      channel_.Put(std::string(128, 'x'));
      polls = calls.Calls(test_support::Call::kPoll);
    }
    room.join();
    _exit(platform::TakeIoResult() == 0 ? std::min(polls, 100) : 203);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  // Exit status: the polls made, 100 for a hundred or more; 200-202 a set-up that failed, 203 the write.
  EXPECT_LE(WEXITSTATUS(status), 3) << "polls made";
  EXPECT_GE(WEXITSTATUS(status), 1) << "the write waited for room";
}

}  // namespace
