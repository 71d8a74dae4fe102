// The named output channel on disk files: create, the 128-byte buffer, close, and the failures.

#include "platform/channels/named_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/io_result.h"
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

}  // namespace
