// The tests written to NUMBERS.TXT in the working folder: what the file holds, the progress on the
// screen, a file that cannot be created, and a disk that fails while writing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "known_seed.h"
#include "output_menu.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::PtyOptions;
using test_support::PtySession;
using test_support::TempFolder;
using test_support::VtermScreen;

// The frozen clock fixes the random seed, so the output can be compared byte for byte with
// KnownSeedFile. The temporary folder as working directory is where the program then leaves its
// NUMBERS.TXT.
PtyOptions InFolder(const TempFolder& folder) {
  PtyOptions options = FrozenClockOptions();
  options.workingDirectory = folder.Path().string();
  return options;
}

fs::path NumbersFile(const TempFolder& folder) { return folder.Path() / "NUMBERS.TXT"; }

// A file that cannot be opened gives an empty text, so a missing NUMBERS.TXT shows up as a failed
// comparison and not as an exception.
std::string FileText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the whole text is written before the
// caller goes on.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Where two file texts part, for a readable failure on a file of 16 kB.
testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // When one text is the start of the other, `at` equals the shorter length, and substr there
  // gives an empty string instead of throwing: "abc" against "abcd" reports byte 3, "" instead of
  // "d".
  return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                     << " were expected; first difference at byte " << at << ": "
                                     << testing::PrintToString(actual.substr(at, 16)) << " instead of "
                                     << testing::PrintToString(expected.substr(at, 16));
}

// Columns count from 1, hence the + 1: from column 16 of an 80-column screen, 65 cells must be
// blank.
bool RestOfRowEmpty(const VtermScreen& screen, int column, int row) {
  const int rest = screen.Columns() - column + 1;
  return screen.Text(column, row, rest) == std::string(rest, ' ');
}

TEST(FileEndToEnd, WritesTheTestsWithTheProgressCountingOnOneRow) {
  // With 255 the number grows from one digit to three on the same row, and the file reaches 255 *
  // 64 = 16320 bytes.
  for (const int count : {1, 255}) {
    SCOPED_TRACE("count " + std::to_string(count));
    TempFolder folder;
    // Declared after the folder, the session is destroyed first, so the working directory outlasts
    // it.
    PtySession session(InFolder(folder));
    ASSERT_TRUE(StartAtMenu(session, count));
    session.Type("F");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    EXPECT_TRUE(SameText(FileText(NumbersFile(folder)), KnownSeedFile(count)));

    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Row(5), std::string(kMenu) + "F");
    EXPECT_EQ(screen.Row(6), "") << screen.Dump();
    EXPECT_EQ(screen.Row(7), kWritingToFile);
    EXPECT_EQ(screen.Row(8), "");
    const std::string progress = "Writing test " + std::to_string(count) + " ";
    // The blank after the number belongs to the progress text: "Writing test 255 " has 17
    // characters, so the cursor must rest in column 18.
    const int afterProgress = static_cast<int>(progress.size()) + 1;
    EXPECT_EQ(screen.Text(1, kProgressRow, afterProgress - 1), progress) << screen.Dump();
    EXPECT_TRUE(RestOfRowEmpty(screen, afterProgress, kProgressRow)) << screen.Dump();
    for (int row = kProgressRow + 1; row <= 25; ++row) EXPECT_EQ(screen.Row(row), "") << "row " << row;
    EXPECT_EQ(screen.CursorColumn(), afterProgress);
    EXPECT_EQ(screen.CursorRow(), kProgressRow);
    EXPECT_EQ(screen.Bells(), 0);
  }
}

TEST(FileEndToEnd, ReplacesALargerFile) {
  TempFolder folder;
  // These 10,001 bytes are far more than the 64 of a single test, so any old content that survived
  // the new write would make the comparison fail.
  WriteFile(NumbersFile(folder), std::string(10'000, 'x') + "\x1a");
  PtySession session(InFolder(folder));
  ASSERT_TRUE(StartAtMenu(session, 1));
  session.Type("F");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  EXPECT_TRUE(SameText(FileText(NumbersFile(folder)), KnownSeedFile(1)));
}

// One way to keep NUMBERS.TXT from being created. `make` sets it up before the program starts;
// `checkUntouched` runs after the refused write and again after the program has ended.
struct Obstacle {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::function<void(const fs::path&)> checkUntouched;
};

const std::string kReadOnlyText = "kept as it is\r\n";

const Obstacle kObstacles[] = {
    {"a folder named NUMBERS.TXT", [](const fs::path& path) { fs::create_directory(path); },
     [](const fs::path& path) { EXPECT_TRUE(fs::is_directory(path)); }},
    // Root may write any file; the program refuses a file without write permission even so.
    {"a read-only NUMBERS.TXT",
     [](const fs::path& path) {
       // The text goes in before the write permission is taken away; an ordinary user could not
       // open the file for writing afterwards.
       WriteFile(path, kReadOnlyText);
       // A failed ASSERT in a lambda leaves only the lambda: the failure is recorded, but the
       // calling test goes on.
       ASSERT_EQ(chmod(path.c_str(), 0444), 0);
     },
     [](const fs::path& path) {
       EXPECT_EQ(FileText(path), kReadOnlyText);
       // The mode is compared too, so a program that made the file writable to get its way would
       // be caught.
       EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
     }},
};

TEST(FileEndToEnd, AFileThatCannotBeCreatedIsReportedAndTheMenuComesBack) {
  const std::vector<NumbersTest> tests = KnownSeedTests(2);
  for (const Obstacle& obstacle : kObstacles) {
    SCOPED_TRACE(obstacle.name);
    TempFolder folder;
    obstacle.make(NumbersFile(folder));
    PtySession session(InFolder(folder));
    ASSERT_TRUE(StartAtMenu(session, 2));
    session.Type("F");
    ASSERT_TRUE(session.WaitUntil("the menu again on row 12", MenuWaitsOn(12)));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Row(7), kWritingToFile) << screen.Dump();
    EXPECT_EQ(screen.Row(8), "");
    EXPECT_EQ(screen.Row(9), kCannotWrite);
    EXPECT_EQ(screen.Row(10), kCannotWriteGoesOn);
    // The highlight must span the full width of the row, not just the letters of the message.
    EXPECT_TRUE(CellsLook(screen, 1, 9, screen.Columns(), kHighlightLook));
    EXPECT_TRUE(CellsLook(screen, 1, 10, screen.Columns(), kHighlightLook));
    EXPECT_EQ(screen.Row(11), "");
    EXPECT_TRUE(MenuLooksRight(screen, 12));
    EXPECT_EQ(screen.Bells(), 1);
    obstacle.checkUntouched(NumbersFile(folder));

    // The same count goes on to the screen, from the seed's first test: the failed try used up none.
    session.Type("S");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    EXPECT_EQ(screen.Row(1), tests[0].firstLine) << screen.Dump();
    // Each test takes two lines and a blank one, so the second test fills rows 4 and 5 and the
    // cursor ends on row 7.
    EXPECT_EQ(screen.Row(5), tests[1].secondLine);
    EXPECT_EQ(screen.CursorRow(), 7);
    obstacle.checkUntouched(NumbersFile(folder));
  }
}

TEST(FileEndToEnd, AFailingDiskStopsTheRunWithRuntimeError101AndRestoresTheTerminal) {
  // A full disk: the file opens, but nothing can be written to it.
  for (const int count : {1, 255}) {
    SCOPED_TRACE("count " + std::to_string(count));
    TempFolder folder;
    fs::create_symlink("/dev/full", NumbersFile(folder));
    PtySession session(InFolder(folder));
    // Taken before StartAtMenu, so that the comparison at the end is with the terminal as it was
    // before the program changed it.
    const std::string settingsBefore = session.TerminalSettings();
    ASSERT_TRUE(StartAtMenu(session, count));
    session.Type("F");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
    // Standard output is the terminal, so the report shows at the cursor, after the progress.
    const VtermScreen& screen = session.Screen();
    // The number is left open because the run stops at the first failed write, which for a count
    // of 255 comes long before the last test. The address may be any two groups of four hex
    // digits.
    EXPECT_TRUE(std::regex_match(screen.Row(kProgressRow),
                                 std::regex("Writing test [0-9]+ Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
        << screen.Dump();
    EXPECT_EQ(session.TerminalSettings(), settingsBefore);
    EXPECT_TRUE(ColourResetLast(session.Output()));
  }
}

}  // namespace
}  // namespace e2e
