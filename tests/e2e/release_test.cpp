// The release around the program: one version (the CMake project's) in the changelog, the man page and
// the tarball; one licence in the README, the man page and the package's copyright; and `make dist`,
// the same tarball every time, owner-writable only, whose tree builds the package.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/throwaway_root.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::CommandOptions;
using test_support::CommandResult;
using test_support::ExitStatus;

const fs::path kSource = MORSE_SOURCE_DIR;

CommandResult RunTool(std::vector<std::string> command, std::chrono::seconds timeout = std::chrono::seconds(60)) {
  return test_support::RunTool(std::move(command), timeout);
}

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.insert(line);
  return lines;
}

TEST(ReleaseEndToEnd, TheChangelogManPageAndToolsGiveTheProjectsVersionAndAllSayOneLicence) {
  EXPECT_EQ(RunTool({(kSource / "tools/version").string()}).output, MORSE_VERSION "\n");
  const CommandResult changelog =
      RunTool({"dpkg-parsechangelog", "-l", (kSource / "debian/changelog").string(), "-S", "Version"});
  EXPECT_EQ(changelog.output, MORSE_VERSION "\n") << changelog.errors;
  const std::string manPage = test_support::FileContents(fs::path(MORSE_BUILD_DIR) / "doc/morse-numbers.1");
  const std::string title = manPage.substr(0, manPage.find('\n'));
  EXPECT_NE(title.find(" \"morse-numbers " MORSE_VERSION "\" "), std::string::npos) << title;

  EXPECT_TRUE(test_support::FileContents(kSource / "LICENSE").starts_with("MIT License\n"));
  EXPECT_NE(test_support::FileContents(kSource / "README.md").find("MIT (Expat)"), std::string::npos);
  EXPECT_NE(manPage.find("MIT (Expat)"), std::string::npos);
  const std::string copyright = test_support::FileContents(kSource / "debian/copyright");
  EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 The morse-numbers developers\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
}

TEST(ReleaseEndToEnd, DistMakesTheSameTarballOfTheCommittedTreeEveryTimeAndItsTreeBuildsThePackage) {
  if (!fs::exists(kSource / ".git")) GTEST_SKIP() << "a release tarball is made from a git checkout";
  const std::string name = "morse-numbers-" MORSE_VERSION;
  test_support::TempFolder first;
  test_support::TempFolder second;
  for (const fs::path& folder : {first.Path(), second.Path()}) {
    const CommandResult dist = RunTool({"make", "-s", "-C", kSource.string(), "dist", "BUILD_DIR=" + folder.string()});
    ASSERT_EQ(dist.status, ExitStatus::Code(0)) << dist.output << dist.errors;
  }
  const fs::path tarball = first.Path() / (name + ".tar.gz");
  ASSERT_TRUE(fs::is_regular_file(tarball));
  EXPECT_TRUE(test_support::FileContents(tarball) == test_support::FileContents(second.Path() / (name + ".tar.gz")))
      << "two tarballs differ";

  // The committed files, each under the folder named after the release.
  std::set<std::string> committed;
  for (const std::string& file : Lines(RunTool({"git", "-C", kSource.string(), "ls-files"}).output)) {
    committed.insert(name + "/" + file);
  }
  std::set<std::string> archived;
  for (const std::string& entry : Lines(RunTool({"tar", "-tzf", tarball.string()}).output)) {
    if (!entry.ends_with("/")) archived.insert(entry);
  }
  EXPECT_EQ(archived, committed);

  // Nothing in it writable by anyone but its owner: folders and programs rwxr-xr-x, the rest rw-r--r--
  // (git archive's own umask, 002, would leave every entry group-writable).
  std::set<std::string> writable;
  for (const std::string& entry : Lines(RunTool({"tar", "-tvzf", tarball.string()}).output)) {
    if (entry.size() < 10 || entry[5] == 'w' || entry[8] == 'w') writable.insert(entry);
  }
  EXPECT_EQ(writable, std::set<std::string>{}) << "entries writable by group or others";

  ASSERT_EQ(RunTool({"tar", "-xzf", tarball.string(), "-C", first.Path().string()}).status, ExitStatus::Code(0));
  CommandOptions building;
  building.command = {(first.Path() / name / "tools/build-package").string(), (first.Path() / "package").string()};
  building.environment = {{"PATH", test_support::kSystemPath}, {"DEB_BUILD_OPTIONS", "nocheck"}};
  building.timeout = std::chrono::minutes(10);
  const CommandResult built = test_support::RunCommand(building);
  ASSERT_EQ(built.status, ExitStatus::Code(0)) << built.output << built.errors;
  EXPECT_FALSE(
      RunTool({"sh", "-c", "ls \"$0\"/morse-numbers_" MORSE_VERSION "_*.deb", (first.Path() / "package").string()})
          .output.empty());
}

}  // namespace
}  // namespace e2e
