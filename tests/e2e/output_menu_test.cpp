// The output menu: how it looks, which keys it takes and how it echoes them, what it does with every
// other key, and how it comes back when the printer is not ready.

#include "output_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "known_seed.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtyOptions;
using test_support::PtySession;
using test_support::TempFolder;
using test_support::VtermScreen;
namespace keys = test_support::keys;

// The known seed, NUMBERS.TXT in the test's own folder, and a print server that is not there.
PtyOptions InFolder(const TempFolder& folder) {
  PtyOptions options = FrozenClockOptions({{"CUPS_SERVER", (folder.Path() / "no-print-server").string()}});
  options.workingDirectory = folder.Path().string();
  return options;
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(MenuEndToEnd, FollowsTheAcceptedCountWithOnlyTheChoiceLettersHighlighted) {
  TempFolder folder;
  PtySession session(InFolder(folder));
  ASSERT_TRUE(StartAtMenu(session, 8));
  const VtermScreen& screen = session.Screen();
  EXPECT_EQ(screen.Row(3), std::string(kPrompt) + "8");
  EXPECT_EQ(screen.Row(4), "");
  EXPECT_TRUE(MenuLooksRight(screen, 5));
  for (int row = 6; row <= 25; ++row) EXPECT_EQ(screen.Row(row), "") << "row " << row << "\n" << screen.Dump();
  EXPECT_EQ(screen.Bells(), 0);
}

enum class Destination { kScreen, kPrinter, kFile };

struct ChoiceKey {
  const char* name;
  std::string_view typed;
  std::string_view echo;  // what replaces the default; the screen output clears it at once, so unseen there
  Destination destination;
};

const ChoiceKey kChoiceKeys[] = {
    {"S", "S", "", Destination::kScreen},
    {"s", "s", "", Destination::kScreen},
    {"Enter", keys::kEnter, "", Destination::kScreen},
    {"P", "P", "P", Destination::kPrinter},
    {"p", "p", "p", Destination::kPrinter},
    {"F", "F", "F", Destination::kFile},
    {"f", "f", "f", Destination::kFile},
};

TEST(MenuEndToEnd, TakesSPAndFInEitherCaseAndEnterForTheDefault) {
  const NumbersTest first = KnownSeedTests(1)[0];
  for (const ChoiceKey& key : kChoiceKeys) {
    SCOPED_TRACE(key.name);
    TempFolder folder;
    PtySession session(InFolder(folder));
    ASSERT_TRUE(StartAtMenu(session, 1));
    session.Type(key.typed);
    const VtermScreen& screen = session.Screen();
    switch (key.destination) {
      case Destination::kScreen:
        EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
        EXPECT_EQ(screen.Row(1), first.firstLine) << screen.Dump();
        EXPECT_EQ(screen.Row(2), first.secondLine);
        break;
      case Destination::kPrinter:
        ASSERT_TRUE(session.WaitUntil("the menu again on row 8", MenuWaitsOn(8)));
        EXPECT_EQ(screen.Row(6), kPrinterNotReady);
        break;
      case Destination::kFile:
        EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
        EXPECT_EQ(screen.Row(6), "") << screen.Dump();
        EXPECT_EQ(screen.Row(7), kWritingToFile);
        EXPECT_EQ(FileText(folder.Path() / "NUMBERS.TXT"), KnownSeedFile(1));
        break;
    }
    if (!key.echo.empty()) {
      EXPECT_EQ(screen.Row(5), std::string(kMenu) + std::string(key.echo)) << screen.Dump();
    }
  }
}

struct IgnoredKey {
  const char* name;
  std::string_view typed;
};

// A lone ESC is decided only when no more bytes follow in a moment; the ESC that starts the Up arrow
// decides it at once, so the test needs no pause.
const IgnoredKey kIgnoredAtTheMenu[] = {
    {"Esc, then Up", "\x1b\x1b[A"},
    {"space", " "},
    {"0", "0"},
    {"9", "9"},
    {"x", "x"},
    {"Q", "Q"},
    {"Tab", "\t"},
    {"Backspace", keys::kBackspace},
    {"Ctrl-S", "\x13"},
    {"Up", keys::kUp},
    {"Left", keys::kLeft},
    {"Home", keys::kHome},
    {"Delete", keys::kDelete},
    {"F1", keys::kF1},
    {"F5", "\x1b[15~"},
    {"F10", "\x1b[21~"},
    {"Alt-S", "\x1bs"},
    {"Alt-F",
     "\x1b"
     "f"},
    {"Ctrl-Space", std::string_view("\0", 1)},
    {"e acute", "\xc3\xa9"},
};

TEST(MenuEndToEnd, EveryOtherKeyLeavesTheMenuWaiting) {
  // What the screen shows when F alone is typed at the menu; any other key before it must change none of it.
  std::string onlyF;
  {
    TempFolder folder;
    PtySession session(InFolder(folder));
    ASSERT_TRUE(StartAtMenu(session, 1));
    session.Type("F");
    ASSERT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    onlyF = session.Screen().Dump();
  }
  for (const IgnoredKey& key : kIgnoredAtTheMenu) {
    SCOPED_TRACE(key.name);
    TempFolder folder;
    PtySession session(InFolder(folder));
    ASSERT_TRUE(StartAtMenu(session, 1));
    session.Type(key.typed);
    session.Type("F");
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    EXPECT_EQ(session.Screen().Dump(), onlyF);
    EXPECT_EQ(session.Screen().Bells(), 0);
    EXPECT_EQ(FileText(folder.Path() / "NUMBERS.TXT"), KnownSeedFile(1));
  }
}

TEST(MenuEndToEnd, WithoutAPrintServerThePrinterIsNotReadyAndTheMenuComesBack) {
  TempFolder folder;
  PtySession session(InFolder(folder));
  ASSERT_TRUE(StartAtMenu(session, 3));
  session.Type("P");
  ASSERT_TRUE(session.WaitUntil("the menu again on row 8", MenuWaitsOn(8)));
  const VtermScreen& screen = session.Screen();
  EXPECT_EQ(screen.Row(5), std::string(kMenu) + "P");
  EXPECT_EQ(screen.Row(6), kPrinterNotReady) << "straight below the menu";
  EXPECT_TRUE(CellsLook(screen, 1, 6, static_cast<int>(kPrinterNotReady.size()), kHighlightLook));
  EXPECT_EQ(screen.Row(7), "");
  EXPECT_TRUE(MenuLooksRight(screen, 8));
  EXPECT_EQ(screen.Bells(), 1);

  // Nothing was used up by the failed try: the file gets the count's tests, the first the seed gives.
  session.Type("F");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  EXPECT_EQ(screen.Row(10), kWritingToFile) << screen.Dump();
  EXPECT_EQ(FileText(folder.Path() / "NUMBERS.TXT"), KnownSeedFile(3));
}

TEST(MenuEndToEnd, KeysTypedAheadOfThePromptsAreTakenInOrder) {
  for (const bool waitForThePrompt : {false, true}) {
    SCOPED_TRACE(waitForThePrompt ? "typed as the first prompt appears" : "typed before the first prompt");
    TempFolder folder;
    PtySession session(InFolder(folder));
    if (waitForThePrompt) {
      ASSERT_TRUE(StartAtFirstPrompt(session));
    } else {
      session.Start();
    }
    session.Type("3\rF");  // one write: count, Enter and the menu's choice
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Row(3), std::string(kPrompt) + "3") << screen.Dump();
    EXPECT_EQ(screen.Row(5), std::string(kMenu) + "F");
    EXPECT_EQ(FileText(folder.Path() / "NUMBERS.TXT"), KnownSeedFile(3));
  }
}

struct Waiting {
  const char* name;
  int count;
  std::string_view toGetThere;  // typed at the menu
  std::string_view rowText;     // the row where the program waits, up to the cursor
  int row;
};

const Waiting kWaitingForAKey[] = {
    {"at the menu", 1, "", kMenu, 5},
    {"at the page pause", 8, "S", kPagePause, 22},
};

TEST(MenuEndToEnd, CtrlCWhileWaitingForAKeyEndsWithCode255AndRestoresTheTerminal) {
  for (const Waiting& waiting : kWaitingForAKey) {
    SCOPED_TRACE(waiting.name);
    TempFolder folder;
    PtySession session(InFolder(folder));
    const std::string settingsBefore = session.TerminalSettings();
    ASSERT_TRUE(StartAtMenu(session, waiting.count));
    session.Type(waiting.toGetThere);
    const int column = static_cast<int>(waiting.rowText.size()) + 1;
    ASSERT_TRUE(session.WaitUntil("the cursor waiting", [&](const VtermScreen& screen) {
      return screen.Text(1, waiting.row, column - 1) == waiting.rowText && screen.CursorRow() == waiting.row &&
             screen.CursorColumn() == column;
    }));
    session.Type(keys::Ctrl('c'));
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Text(1, waiting.row, column + 1), std::string(waiting.rowText) + "^C") << screen.Dump();
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), waiting.row + 1);
    EXPECT_EQ(session.TerminalSettings(), settingsBefore);
    EXPECT_TRUE(ColourResetLast(session.Output()));
  }
}

}  // namespace
}  // namespace e2e
