// The file destination against the in-memory terminal, in a folder of its own.

#include "output/file_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compose/test_composer.h"
#include "platform/runtime/random_source.h"
#include "state/run_state.h"
#include "support/console_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Compares the bytes and messages of output::WriteToFile with tests composed beforehand from the
// same seed. The constructor enters a temporary folder, because NUMBERS.TXT is a relative name,
// and the destructor goes back to the old one before folder_ is destroyed. Expected must run
// before WriteToFile with no draw in between, since it leaves the generator at the seed the writer
// then starts from.
class FileOutput : public test_support::ConsoleFixture {
 protected:
  FileOutput() {
    previous_ = fs::current_path();
    fs::current_path(folder_.Path());
    run::NormalColor = 11;
    run::HighlightColor = 14;
    run::JobDone = false;
    console().ClearScreen();
    console().Write("menu line\r\n");
  }
  ~FileOutput() override { fs::current_path(previous_); }
  std::string Expected(int count, std::uint32_t seed) {
    platform::SeedRandom(seed);
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      compose::ComposeTest();
      // Two lines of 29 characters and CR LF make 62 bytes; this CR LF brings the test to 64.
      bytes += std::string(compose::TestBlock.View()) + "\r\n";
    }
    platform::SeedRandom(seed);
    return bytes;
  }
  std::string Written() {
    std::ifstream in("NUMBERS.TXT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  test_support::TempFolder folder_;
  fs::path previous_;
};

TEST_F(FileOutput, WritesSixtyFourBytesATestWithAProgressLine) {
  for (const int count : {1, 255}) {
    const std::string expected = Expected(count, 0x12345678u + count);
    run::TestCount = count;
    run::JobDone = false;
    console().ClearScreen();
    console().Write("menu line\r\n");
    output::WriteToFile();
    EXPECT_EQ(Written(), expected);
    EXPECT_EQ(Written().size(), 64u * count);
    EXPECT_TRUE(run::JobDone);
    EXPECT_EQ(screen().Row(2), "");
    EXPECT_EQ(screen().Row(3), "Writing to file NUMBERS.TXT. . .");
    EXPECT_EQ(screen().Row(4), "");
    EXPECT_EQ(screen().Row(5), "Writing test " + std::to_string(count));
    // The number 255 ends in column 13 + 3 = 16; one blank follows, which Row trims, so the cursor
    // stands in column 18.
    EXPECT_EQ(screen().CursorColumn(),
              static_cast<int>(std::string("Writing test ").size() + std::to_string(count).size()) + 2);
    EXPECT_EQ(screen().CursorRow(), 5);
  }
}

TEST_F(FileOutput, ReplacesALargerFile) {
  // The temporary stream closes at the end of this statement, so all 50000 bytes are in the file
  // before it is replaced by 128.
  std::ofstream("NUMBERS.TXT") << std::string(50000, 'z');
  run::TestCount = 2;
  const std::string expected = Expected(2, 7);
  output::WriteToFile();
  EXPECT_EQ(Written(), expected);
}

TEST_F(FileOutput, AFileThatCannotBeCreatedGetsTheWarningAndTheJobIsNotDone) {
  // A directory of that name makes the create fail whatever the user's rights.
  fs::create_directory("NUMBERS.TXT");
  run::TestCount = 3;
  const std::uint32_t before = platform::RandomState();
  output::WriteToFile();
  EXPECT_FALSE(run::JobDone);
  EXPECT_EQ(screen().Bells(), 1);
  EXPECT_EQ(screen().Row(5), "Cannot write file - Check for Read-Only file, Hidden file");
  EXPECT_EQ(screen().Row(6), "                    or Write-Protected Disk.");
  EXPECT_EQ(screen().Text(21, 6, 2), "or");
  EXPECT_EQ(screen().Foreground(1, 5), test_support::AnsiIndexOf(14));
  EXPECT_EQ(screen().CursorRow(), 7);
  EXPECT_EQ(console().Screen().Colour(), 14);  // the menu sets the normal colour again
  EXPECT_EQ(platform::RandomState(), before);  // no test was composed
}

}  // namespace
