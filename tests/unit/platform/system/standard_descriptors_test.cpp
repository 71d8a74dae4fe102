// Standard input, output and error that the program was started without (`<&- >&- 2>&-`) are /dev/null
// once it starts, each as the program uses it: output and error take writes, input reads an end.
// Run in child processes, whose descriptors the test may close.

#include "platform/system/standard_descriptors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct Case {
  const char* what;
  bool closed[3];
};

// What the descriptor is after the start; the exit code says which check failed.
int Check(int fd, bool wasClosed) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  if (error) return 10 + fd;                                // not open
  if (wasClosed && target != "/dev/null") return 20 + fd;   // open on something else
  if (!wasClosed && target == "/dev/null") return 30 + fd;  // an open one replaced
  if (fd > 0 && write(fd, "", 0) != 0) return 40 + fd;      // takes no write
  char byte;
  if (fd == 0 && wasClosed && read(fd, &byte, 1) != 0) return 50;  // no end to read
  return 0;
}

TEST(StandardDescriptorsDeathTest, EachClosedOneIsDevNullAndTakesWhatItIsFor) {
  const Case cases[] = {
      {"<&-", {true, false, false}},     {">&-", {false, true, false}},        {"2>&-", {false, false, true}},
      {">&- 2>&-", {false, true, true}}, {"<&- >&- 2>&-", {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          // The test's own streams, where they stay open, are on something other than /dev/null.
          const int other = dup(STDERR_FILENO);
          for (int fd = 0; fd <= 2; ++fd) {
            if (c.closed[fd]) {
              close(fd);
            } else if (std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)) == "/dev/null") {
              dup2(other, fd);
            }
          }
          if (platform::OpenClosedStandardDescriptors() != 0) _exit(1);
          for (int fd = 0; fd <= 2; ++fd) {
            if (const int failed = Check(fd, c.closed[fd]); failed != 0) _exit(failed);
          }
          _exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
