// The examples of the README and the man page, as a learner runs them: two tests written to NUMBERS.TXT,
// then made into Morse code by ebook2cw, whose MP3 sox reads back for its length.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "known_seed.h"
#include "program_under_test.h"
#include "support/keys.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::CommandOptions;
using test_support::ExitStatus;

struct Example {
  std::vector<std::string> command;  // run where NUMBERS.TXT is
  const char* sound;
  double seconds;  // its length, to within the 2 s the MP3's frames and ebook2cw's releases give
};

TEST(ExamplesEndToEnd, TwoTestsInTheFileBecomeMorseCodeOfTheLengthTheExamplesSay) {
  test_support::TempFolder folder;
  // The known seed: the same digits, so the same sound, every time.
  test_support::PtyOptions options = FrozenClockOptions();
  options.workingDirectory = folder.Path().string();
  {
    test_support::PtySession session(options);
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("2" + std::string(test_support::keys::kEnter) + "f");
    ASSERT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
  ASSERT_EQ(fs::file_size(folder.Path() / "NUMBERS.TXT"), 128u);

  // The known seed's 20 groups at 20 words a minute: 1 min 49 s; with the gaps of 10 words a minute: 2 min 50 s.
  const Example examples[] = {
      {{"ebook2cw", "-w", "20", "-o", "numbers", "NUMBERS.TXT"}, "numbers0000.mp3", 108.7},
      {{"ebook2cw", "-w", "20", "-e", "10", "-o", "slow", "NUMBERS.TXT"}, "slow0000.mp3", 170.3},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.sound);
    CommandOptions making;
    making.command = example.command;
    making.workingDirectory = folder.Path().string();
    // HOME is where ebook2cw looks for a configuration of its own: there is none in the test's folder.
    making.environment = {{"HOME", folder.Path().string()}};
    making.timeout = std::chrono::seconds(60);
    const auto made = test_support::RunCommand(making);
    ASSERT_EQ(made.status, ExitStatus::Code(0)) << made.output << made.errors;

    CommandOptions measuring;
    measuring.command = {"soxi", "-D", (folder.Path() / example.sound).string()};
    const auto measured = test_support::RunCommand(measuring);
    ASSERT_EQ(measured.status, ExitStatus::Code(0)) << measured.errors;
    EXPECT_NEAR(std::stod(measured.output), example.seconds, 2.0);
  }
}

}  // namespace
}  // namespace e2e
