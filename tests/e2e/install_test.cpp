// `cmake --install` into a temporary DESTDIR: the files land where a Linux user expects them, the
// man page (compressed, as man reads it) renders without warnings, and the installed program works.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program_under_test.h"
#include "support/keys.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::RunCommand;

TEST(InstallEndToEnd, PutsTheProgramItsManPageAndReadmeUnderThePrefixAndTheProgramRuns) {
  test_support::TempFolder destdir;
  test_support::CommandOptions installation;
  installation.command = {"cmake", "--install", MORSE_BUILD_DIR, "--prefix", "/usr/local"};
  installation.environment = {{"DESTDIR", destdir.Path().string()}};
  installation.timeout = std::chrono::seconds(60);
  const auto install = RunCommand(installation);
  ASSERT_EQ(install.status, ExitStatus::Code(0)) << install.output << install.errors;

  const fs::path prefix = destdir.Path() / "usr/local";
  const fs::path program = prefix / "bin/morse-numbers";
  const fs::path manPage = prefix / "share/man/man1/morse-numbers.1.gz";
  EXPECT_TRUE(fs::is_regular_file(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);
  EXPECT_TRUE(fs::is_regular_file(manPage));
  for (const char* document : {"README.md", "copyright", "changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/doc/morse-numbers" / document)) << document;
  }

  test_support::CommandOptions rendering;
  rendering.command = {"sh", "-c", "gzip -dc \"$0\" | groff -ww -z -man", manPage.string()};
  const auto render = RunCommand(rendering);
  EXPECT_EQ(render.status, ExitStatus::Code(0));
  EXPECT_EQ(render.errors, "") << "the man page has warnings";

  test_support::TempFolder work;
  test_support::PtyOptions options = ProgramOptions();
  options.command = {program.string()};
  options.workingDirectory = work.Path().string();
  test_support::PtySession session(options);
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("2" + std::string(test_support::keys::kEnter) + "f");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  EXPECT_EQ(fs::file_size(work.Path() / "NUMBERS.TXT"), 128u);
}

}  // namespace
}  // namespace e2e
