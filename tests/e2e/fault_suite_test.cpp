// Faults a user or the system can bring about: a suspend and resume from a job-control shell, a
// window resized in the middle of a page, random typing in every state, a disk that fills up.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "support/private_namespaces.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

const std::string kMenu = "Output to: [S]creen, [P]rinter or [F]ile ?";
const std::string kPause = "Press SPACE for more tests, ESC to cancel. . .";

TEST(FaultSuiteEndToEnd, CtrlZAndFgFromAShellRepaintTheScreenAndTheTerminalIsRestoredAfter) {
  test_support::TempFolder folder;
  test_support::PtyOptions options = ProgramOptions({{"PS1", "$ "}, {"HOME", folder.Path().string()}});
  options.command = {"/bin/bash", "--norc", "--noprofile", "-i"};
  options.workingDirectory = folder.Path().string();
  PtySession session(options);
  session.Start();
  ASSERT_TRUE(session.WaitUntil("the shell's prompt", [](const VtermScreen& s) { return s.Row(1) == "$"; }));
  // One command a line: a list would go on with its next command while the program is stopped.
  session.Type("stty -a > before\r");
  ASSERT_TRUE(session.WaitUntil("the shell's next prompt", [](const VtermScreen& s) { return s.Row(2) == "$"; }));
  session.Type(std::string(MORSE_NUMBERS_BINARY) + "\r");
  ASSERT_TRUE(session.WaitUntil("the first prompt", PromptWaitsOn(3)));
  session.Type("12");
  ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, "12")));

  // Twice: the program must take Ctrl-Z as its own again after the first resume.
  for (int suspension = 1; suspension <= 2; ++suspension) {
    SCOPED_TRACE("suspension " + std::to_string(suspension));
    session.Type(keys::Ctrl('z'));
    ASSERT_TRUE(session.WaitUntil("the shell says the job stopped", Shows("Stopped")));
    session.Type("fg\r");
    ASSERT_TRUE(session.WaitUntil("the screen drawn again", [](const VtermScreen& s) {
      return s.Row(1) == kTitle && s.Row(2).empty() && PromptWaitsOn(3, "12")(s) && s.Row(4).empty() &&
             s.Row(5).empty();
    }));
    EXPECT_TRUE(CellsLook(session.Screen(), 1, 1, static_cast<int>(kTitle.size()), {11, std::nullopt}));
  }

  session.Type(std::string(keys::kBackspace) + std::string(keys::kBackspace) + "0\r");
  ASSERT_TRUE(
      session.WaitUntil("the shell's prompt after the program", [](const VtermScreen& s) { return s.Row(4) == "$"; }));
  session.Type("stty -a > after; exit\r");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
  EXPECT_EQ(test_support::FileContents(folder.Path() / "after"), test_support::FileContents(folder.Path() / "before"));
  EXPECT_FALSE(test_support::FileContents(folder.Path() / "before").empty());
}

TEST(FaultSuiteEndToEnd, AResizeInTheMiddleOfAPageGarblesNothingAndThePauseStillWorks) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("20\rs");
  ASSERT_TRUE(session.WaitUntil("the first pause", [](const VtermScreen& s) { return s.Row(22) == kPause; }));
  std::vector<std::string> page;
  for (int row = 1; row <= 22; ++row) page.push_back(session.Screen().Row(row));

  session.Resize(100, 30);
  ASSERT_TRUE(session.WaitUntil("the page drawn again in the larger window", [&](const VtermScreen& s) {
    for (int row = 1; row <= 22; ++row) {
      if (s.Row(row) != page[static_cast<std::size_t>(row) - 1]) return false;
    }
    return s.CursorRow() == 22 && s.CursorColumn() == 48;
  }));
  session.Resize(70, 25);
  ASSERT_TRUE(session.WaitUntil("the page drawn again in the narrower window", [&](const VtermScreen& s) {
    return s.Row(1) == page[0] && s.Row(20) == page[19] && s.Row(22) == kPause;
  }));

  session.Type(" ");
  ASSERT_TRUE(session.WaitUntil("the next page", [&](const VtermScreen& s) {
    return s.Row(1).size() == 29 && s.Row(1) != page[0] && s.Row(3).empty() && s.Row(22) == kPause;
  }));
  session.Type(keys::kEscape);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

TEST(FaultSuiteEndToEnd, AWindowThatShrinksAndGrowsBackAtThePauseLosesNothing) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("20\rs");
  ASSERT_TRUE(session.WaitUntil("the first pause", [](const VtermScreen& s) { return s.Row(22) == kPause; }));
  std::vector<std::string> page;
  for (int row = 1; row <= 22; ++row) page.push_back(session.Screen().Row(row));

  // Fifteen rows show the fifteen above the cursor, the pause at the bottom with the cursor after it.
  session.Resize(80, 15);
  ASSERT_TRUE(session.WaitUntil("the part of the page around the pause", [&](const VtermScreen& s) {
    for (int row = 1; row <= 15; ++row) {
      if (s.Row(row) != page[static_cast<std::size_t>(row) + 6]) return false;
    }
    return s.CursorRow() == 15 && s.CursorColumn() == 48;
  }));
  session.Resize(80, 25);
  ASSERT_TRUE(session.WaitUntil("the whole page again", [&](const VtermScreen& s) {
    for (int row = 1; row <= 22; ++row) {
      if (s.Row(row) != page[static_cast<std::size_t>(row) - 1]) return false;
    }
    return s.CursorRow() == 22 && s.CursorColumn() == 48;
  }));
  session.Type(" ");
  ASSERT_TRUE(session.WaitUntil("the next page", [&](const VtermScreen& s) {
    return s.Row(1).size() == 29 && s.Row(1) != page[0] && s.Row(22) == kPause;
  }));
  session.Type(keys::kEscape);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

TEST(FaultSuiteEndToEnd, TheLineEditorKeepsItsPlaceThroughANarrowWindowAndBack) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  const std::string answer = "1234567890123456789012345678901234567";  // 37 characters: to column 53
  session.Type(answer);
  ASSERT_TRUE(session.WaitUntil("the answer", PromptWaitsOn(3, answer)));

  // Thirty columns show columns 25 to 54 of the line, the cursor in the last of them.
  session.Resize(30, 25);
  ASSERT_TRUE(session.WaitUntil("the end of the answer in the narrow window", [&](const VtermScreen& s) {
    return s.Row(3) == answer.substr(8) && s.CursorRow() == 3 && s.CursorColumn() == 30;
  }));
  session.Resize(80, 25);
  ASSERT_TRUE(session.WaitUntil("the whole answer again", PromptWaitsOn(3, answer)));
  ASSERT_EQ(session.Screen().Row(1), kTitle);

  session.Type(keys::Ctrl('a'));
  ASSERT_TRUE(session.WaitUntil("the answer erased, and only the answer",
                                [](const VtermScreen& s) { return s.Row(1) == kTitle && PromptWaitsOn(3)(s); }));
  session.Type("5");
  ASSERT_TRUE(session.WaitUntil("the next digit after the prompt", PromptWaitsOn(3, "5")));
  session.Type(keys::kEnter);
  ASSERT_TRUE(session.WaitUntil("the menu", [](const VtermScreen& s) { return s.Row(5).starts_with(kMenu); }));
  session.Type(keys::Ctrl('c'));
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
}

TEST(FaultSuiteEndToEnd, ATerminalsReplyIsNoTyping) {
  PtySession session(ProgramOptions());
  ASSERT_TRUE(StartAtFirstPrompt(session));
  // A colour reply, as a terminal sends it when something asked; then an answer.
  session.Type("\x1b]11;rgb:0000/0000/0000\x1b\\");
  session.Type("\x1bP1$r0m\x1b\\5\r");
  ASSERT_TRUE(session.WaitUntil("the menu after the answer 5", [](const VtermScreen& s) {
    return s.Row(3) == "How many tests? 5" && s.Row(5).starts_with(kMenu);
  }));
  session.Type(keys::kEscape);
  session.Type(keys::Ctrl('c'));
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(255));
}

TEST(FaultSuiteEndToEnd, TheStackGuardTrustsNoSanitizersStackForLocals) {
  // A sanitizer build may keep the locals of a routine off the real stack; the guard must not fire.
  const std::string options = std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "");
  PtySession session(
      ProgramOptions({{"ASAN_OPTIONS", options + (options.empty() ? "" : ":") + "detect_stack_use_after_return=1"}}));
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("8\rs");
  ASSERT_TRUE(session.WaitUntil("the first pause", [](const VtermScreen& s) { return s.Row(22) == kPause; }));
  session.Type(" ");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

// Random bytes that do not include the keys meant to leave the state, nor the terminal's signal keys
// (Ctrl-C, Ctrl-Z, Ctrl-\), with whole escape sequences mixed in.
std::string RandomTyping(std::mt19937& random, const std::string& leaving, std::size_t length) {
  static const char* kSequences[] = {"\x1b[A", "\x1bOP", "\x1b[15~", "\x1b[1;5D", "\x1b[<0;3;4M", "\xc3\xa9"};
  const std::string excluded = leaving + "\x03\x1a\x1c";
  std::string bytes;
  while (bytes.size() < length) {
    if (random() % 16 == 0) {
      bytes += kSequences[random() % std::size(kSequences)];
      continue;
    }
    const char byte = static_cast<char>(random() % 256);
    if (excluded.find(byte) == std::string::npos) bytes += byte;
  }
  return bytes;
}

void TypeInPieces(PtySession& session, std::mt19937& random, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t piece = 1 + random() % 64;
    session.Type(bytes.substr(at, piece));
    at += piece;
    session.Pump();
  }
}

TEST(FaultSuiteEndToEnd, RandomTypingLeavesNoStateButByItsOwnKeys) {
  std::mt19937 random(20261222);
  test_support::TempFolder folder;
  test_support::PtyOptions options = ProgramOptions();
  options.workingDirectory = folder.Path().string();
  PtySession session(options);
  ASSERT_TRUE(StartAtFirstPrompt(session));

  // The count prompt: Enter (CR or LF) ends it. Esc is typed too, so the answer may be cleared any time.
  TypeInPieces(session, random, RandomTyping(random, "\r\n", 10000));
  ASSERT_TRUE(session.Running());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a lone Esc at the end is decided by now
  session.Type(keys::Ctrl('a') + "15\r");
  ASSERT_TRUE(session.WaitUntil("the menu", [](const VtermScreen& s) {
    for (int row = 1; row <= s.Rows(); ++row) {
      if (s.Row(row).starts_with(kMenu)) return true;
    }
    return false;
  }));

  // The menu: only S, P, F and Enter choose.
  TypeInPieces(session, random, RandomTyping(random, "SsPpFf\r\n", 10000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // what the bytes left held is decided
  session.Pump();
  ASSERT_TRUE(session.Running());
  EXPECT_TRUE(session.Screen().Row(session.Screen().CursorRow()).ends_with("?S")) << session.Screen().Dump();
  session.Type("s");
  ASSERT_TRUE(session.WaitUntil("the first pause", [](const VtermScreen& s) { return s.Row(22) == kPause; }));

  // The page pause: only space and Esc go on; Esc is left out of the random bytes, and with it every
  // sequence but the whole ones mixed in.
  const std::string pageBefore = session.Screen().Dump();
  TypeInPieces(session, random, RandomTyping(random, " \x1b", 10000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  session.Pump();
  ASSERT_TRUE(session.Running());
  EXPECT_EQ(session.Screen().Dump(), pageBefore);
  session.Type(" ");
  ASSERT_TRUE(session.WaitUntil("the second pause", [](const VtermScreen& s) { return s.Row(22) == kPause; }));
  session.Type(keys::kEscape);
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
}

TEST(FaultSuiteEndToEnd, ADiskThatFillsUpDuringTheJobStopsTheRunWithError101) {
  test_support::TempFolder folder;
  if (const auto refused = test_support::EnterPrivateMounts()) {
    GTEST_SKIP() << "this system allows no mounts of a test's own, where the disk would fill up: " << *refused;
  }
  // A file system of two pages takes 8 KiB; the 255 tests need 16,320 bytes.
  test_support::MountSmallFileSystem(folder.Path().string(), std::size_t{8} * 1024);
  struct Unmount {
    const fs::path& path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{folder.Path()};

  test_support::PtyOptions options = ProgramOptions();
  options.workingDirectory = folder.Path().string();
  PtySession session(options);
  const std::string settings = session.TerminalSettings();
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("255\rf");
  EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(101));
  EXPECT_EQ(session.TerminalSettings(), settings);
  bool reported = false;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = session.Screen().Row(row);
    if (text.find("Runtime error 101 at ") != std::string::npos) reported = true;
  }
  EXPECT_TRUE(reported) << session.Screen().Dump();

  // The file keeps what reached the disk: whole 128-byte blocks of well-formed records.
  const std::string written = test_support::FileContents(folder.Path() / "NUMBERS.TXT");
  EXPECT_GT(written.size(), 0u);
  EXPECT_LE(written.size(), 8192u);
  EXPECT_EQ(written.size() % 128, 0u);
  for (std::size_t record = 0; record + 64 <= written.size(); record += 64) {
    EXPECT_EQ(written.substr(record + 60, 4), "\r\n\r\n") << "record at " << record;
  }
}

}  // namespace
}  // namespace e2e
