// `cmake --install` into a temporary DESTDIR: the files land where a Linux user expects them, the
// man page (compressed, as man reads it) renders without warnings, the installed program works, and
// the desktop entry and the AppStream metadata stand where menus and software centres look, naming
// the program and each other.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_under_test.h"
#include "support/keys.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::RunCommand;

// The component ID of the desktop entry and the metadata: menus, launchers and software centres know
// the program by it.
constexpr const char* kAppId = "org.example.morse_numbers";

// Installs this build under /usr/local in destdir; false, with the installer's words, when it fails.
::testing::AssertionResult InstallInto(const test_support::TempFolder& destdir) {
  test_support::CommandOptions installation;
  installation.command = {"cmake", "--install", MORSE_BUILD_DIR, "--prefix", "/usr/local"};
  installation.environment = {{"DESTDIR", destdir.Path().string()}};
  installation.timeout = std::chrono::seconds(60);
  const auto install = RunCommand(installation);
  if (install.status == ExitStatus::Code(0)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << install.output << install.errors;
}

TEST(InstallEndToEnd, PutsTheProgramItsManPageAndReadmeUnderThePrefixAndTheProgramRuns) {
  test_support::TempFolder destdir;
  ASSERT_TRUE(InstallInto(destdir));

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

TEST(InstallEndToEnd, PutsTheDesktopEntryAndMetainfoWhereDesktopsLookNamingTheProgramAndEachOther) {
  test_support::TempFolder destdir;
  ASSERT_TRUE(InstallInto(destdir));

  const fs::path share = destdir.Path() / "usr/local/share";
  const fs::path entry = share / "applications" / (std::string(kAppId) + ".desktop");
  const fs::path metainfo = share / "metainfo" / (std::string(kAppId) + ".metainfo.xml");
  ASSERT_TRUE(fs::is_regular_file(entry));
  ASSERT_TRUE(fs::is_regular_file(metainfo));
  ASSERT_TRUE(fs::is_regular_file(destdir.Path() / "usr/local/bin/morse-numbers"));

  // A terminal program, started by the name it is installed under.
  const std::string entryText = test_support::FileContents(entry);
  EXPECT_NE(entryText.find("\nExec=morse-numbers\n"), std::string::npos) << entryText;
  EXPECT_NE(entryText.find("\nTerminal=true\n"), std::string::npos) << entryText;

  const std::string metainfoText = test_support::FileContents(metainfo);
  for (const std::string& part :
       {"<id>" + std::string(kAppId) + "</id>",
        "<launchable type=\"desktop-id\">" + entry.filename().string() + "</launchable>",
        std::string("<binary>morse-numbers</binary>"), "<release version=\"" + std::string(MORSE_VERSION) + "\""}) {
    EXPECT_NE(metainfoText.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace e2e
