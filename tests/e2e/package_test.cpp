// The Debian package: built with CPack from this build, its dependencies, its files, and (as root, as
// in CI) installed with apt-get, run, and removed without a trace.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "program_under_test.h"
#include "support/keys.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::CommandOptions;
using test_support::CommandResult;
using test_support::ExitStatus;

CommandResult RunTool(std::vector<std::string> command, std::chrono::seconds timeout = std::chrono::seconds(120)) {
  CommandOptions options;
  options.command = std::move(command);
  options.timeout = timeout;
  options.environment = {{"DEBIAN_FRONTEND", "noninteractive"}};
  return test_support::RunCommand(options);
}

TEST(PackageEndToEnd, InstallsAWorkingProgramWithItsManPageAndRemovesCleanly) {
  test_support::TempFolder folder;
  const CommandResult pack = RunTool({"cpack", "-G", "DEB", "-B", folder.Path().string(), "--config",
                                  std::string(MORSE_BUILD_DIR) + "/CPackConfig.cmake"});
  ASSERT_EQ(pack.status, ExitStatus::Code(0)) << pack.output << pack.errors;
  fs::path package;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    if (entry.path().extension() == ".deb") package = entry.path();
  }
  ASSERT_FALSE(package.empty()) << pack.output;
  EXPECT_TRUE(package.filename().string().starts_with("morse-numbers_")) << package;

  const std::string depends = RunTool({"dpkg-deb", "-f", package.string(), "Depends"}).output;
  EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
  if (!MORSE_SANITIZED) {
    // The C++ runtime and terminfo are linked in: the C library is all the program loads at start.
    EXPECT_EQ(depends.find(','), std::string::npos) << depends;
  }
  EXPECT_EQ(depends.find("libcups"), std::string::npos) << "printing is loaded only when chosen: " << depends;
  EXPECT_EQ(RunTool({"dpkg-deb", "-f", package.string(), "Recommends"}).output, "libcups2\n");
  const std::string contents = RunTool({"dpkg-deb", "-c", package.string()}).output;
  for (const char* path : {"./usr/bin/morse-numbers", "./usr/share/man/man1/morse-numbers.1",
                           "./usr/share/doc/morse-numbers/README.md"}) {
    EXPECT_NE(contents.find(path), std::string::npos) << contents;
  }

  if (::geteuid() != 0) GTEST_SKIP() << "installing the package needs root, as CI has it";
  const CommandResult install = RunTool({"apt-get", "install", "-y", "-q", package.string()});
  ASSERT_EQ(install.status, ExitStatus::Code(0)) << install.output << install.errors;
  const CommandResult manPage = RunTool({"man", "-w", "morse-numbers"});
  EXPECT_EQ(manPage.output, "/usr/share/man/man1/morse-numbers.1\n");

  test_support::PtyOptions options = ProgramOptions();
  options.command = {"/usr/bin/morse-numbers"};
  options.workingDirectory = folder.Path().string();
  {
    test_support::PtySession session(options);
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("1\rf");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
  EXPECT_EQ(fs::file_size(folder.Path() / "NUMBERS.TXT"), 64u);

  const CommandResult purge = RunTool({"apt-get", "purge", "-y", "-q", "morse-numbers"});
  ASSERT_EQ(purge.status, ExitStatus::Code(0)) << purge.output << purge.errors;
  for (const char* path : {"/usr/bin/morse-numbers", "/usr/share/man/man1/morse-numbers.1",
                           "/usr/share/doc/morse-numbers"}) {
    EXPECT_FALSE(fs::exists(path)) << path << " is left behind";
  }
  EXPECT_NE(RunTool({"dpkg", "-s", "morse-numbers"}).status, ExitStatus::Code(0));
}

}  // namespace
}  // namespace e2e
