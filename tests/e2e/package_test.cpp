// The Debian package: built with CPack from this build, passed by lintian, its dependencies and files,
// and (as root, as in CI) installed with apt-get, run, and purged without a trace. The installing is
// done in a throwaway Debian root, never on the machine that runs the tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "program_under_test.h"
#include "support/keys.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/throwaway_root.h"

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
  return test_support::RunCommand(options);
}

// The names in a Depends field, without their versions.
std::set<std::string> PackageNames(const std::string& field) {
  std::set<std::string> names;
  std::istringstream entries(field);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    std::istringstream words(entry);
    std::string name;
    if (words >> name) names.insert(name);
  }
  return names;
}

// A minimal Debian 12 root with man-db, made once for this build folder: about 200 MB unpacked, and
// making it takes a download.
fs::path PackageRootTarball() {
  const fs::path tarball = fs::path(MORSE_BUILD_DIR) / "package-root.tar";
  if (fs::exists(tarball)) return tarball;
  const fs::path part = tarball.string() + ".part";
  CommandOptions making;
  making.command = {std::string(MORSE_SOURCE_DIR) + "/tools/debian-root", part.string(), "man-db"};
  making.environment = {{"PATH", test_support::kSystemPath}};
  making.timeout = std::chrono::minutes(8);
  const CommandResult made = test_support::RunCommand(making);
  if (made.status != ExitStatus::Code(0)) {
    fs::remove(part);
    return {};
  }
  fs::rename(part, tarball);
  return tarball;
}

TEST(PackageEndToEnd, PassesLintianAndInstallsAWorkingProgramWithItsManPageAndRemovesCleanly) {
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

  // Debian's own checker, with its default profile: not an error, not a warning.
  const CommandResult lint = RunTool({"lintian", "--fail-on", "error,warning", package.string()});
  EXPECT_EQ(lint.status, ExitStatus::Code(0)) << lint.output << lint.errors;
  EXPECT_EQ(lint.output, "");

  // The C++ runtime is linked in; the C library and terminfo are all the program loads at start.
  const std::string depends = RunTool({"dpkg-deb", "-f", package.string(), "Depends"}).output;
  EXPECT_EQ(PackageNames(depends), (std::set<std::string>{"libc6", "libtinfo6"})) << depends;
  EXPECT_EQ(RunTool({"dpkg-deb", "-f", package.string(), "Recommends"}).output, "libcups2\n")
      << "printing is loaded only when chosen";
  const std::string contents = RunTool({"dpkg-deb", "-c", package.string()}).output;
  for (const char* path : {"./usr/bin/morse-numbers", "./usr/share/man/man1/morse-numbers.1.gz",
                           "./usr/share/doc/morse-numbers/README.md", "./usr/share/doc/morse-numbers/copyright",
                           "./usr/share/doc/morse-numbers/changelog.gz"}) {
    EXPECT_NE(contents.find(path), std::string::npos) << contents;
  }

  if (::geteuid() != 0) GTEST_SKIP() << "installing the package in a root of its own needs root, as CI has it";
  const fs::path tarball = PackageRootTarball();
  ASSERT_FALSE(tarball.empty()) << "cannot make a Debian root to install the package in";
  const test_support::ThrowawayRoot root(tarball);
  fs::copy_file(package, root.Path() / "tmp" / package.filename());
  const std::string packageInRoot = "/tmp/" + package.filename().string();
  // No pseudo-terminal for dpkg: the root has no devpts mounted, and needs none.
  const CommandResult install = root.Run({"apt-get", "install", "-y", "-q", "-o", "Dpkg::Use-Pty=0", packageInRoot});
  ASSERT_EQ(install.status, ExitStatus::Code(0)) << install.output << install.errors;
  EXPECT_EQ(install.errors.find("E: "), std::string::npos) << install.errors;
  EXPECT_EQ(root.Run({"man", "-w", "morse-numbers"}).output, "/usr/share/man/man1/morse-numbers.1.gz\n");

  test_support::PtyOptions options = ProgramOptions();
  options.command = root.Chrooted({"/usr/bin/env", "--chdir=/root", "morse-numbers"});
  options.environment["PATH"] = test_support::kSystemPath;
  {
    test_support::PtySession session(options);
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type("1" + std::string(test_support::keys::kEnter) + "f");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  }
  EXPECT_EQ(fs::file_size(root.Path() / "root/NUMBERS.TXT"), 64u);

  const CommandResult purge = root.Run({"apt-get", "purge", "-y", "-q", "-o", "Dpkg::Use-Pty=0", "morse-numbers"});
  ASSERT_EQ(purge.status, ExitStatus::Code(0)) << purge.output << purge.errors;
  for (const char* path : {"usr/bin/morse-numbers", "usr/share/man/man1/morse-numbers.1.gz",
                           "usr/share/doc/morse-numbers"}) {
    EXPECT_FALSE(fs::exists(root.Path() / path)) << path << " is left behind";
  }
  EXPECT_NE(root.Run({"dpkg", "-s", "morse-numbers"}).status, ExitStatus::Code(0));
}

}  // namespace
}  // namespace e2e
