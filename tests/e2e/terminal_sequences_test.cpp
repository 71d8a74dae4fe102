// On terminals of every kind the program sends only the sequences of the terminal's own terminfo
// entry, as terminfo and `tput` give them, its moves left, down, to column 1 and its scroll included:
// read from the raw bytes it writes, not only from the emulator's screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_palette.h"
#include "program_under_test.h"
#include "screen_checks.h"
#include "support/keys.h"
#include "terminfo_entry.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

enum class Kind { kDirectColours, kSixteenColours, kEightColours, kMonochrome, kNoAttributes };

struct Entry {
  const char* term;
  Kind kind;
  bool emulated;  // the test's emulator (an xterm) understands the entry's sequences
};

const Entry kEntries[] = {
    {"xterm-direct", Kind::kDirectColours, true},
    {"xterm-256color", Kind::kSixteenColours, true},
    {"xterm-16color", Kind::kSixteenColours, true},
    {"tmux-256color", Kind::kSixteenColours, true},
    {"xterm", Kind::kEightColours, true},
    {"linux", Kind::kEightColours, true},
    {"ansi", Kind::kEightColours, true},
    {"screen", Kind::kEightColours, true},
    {"ansi.sys", Kind::kEightColours, false},  // no cr and no ind; its clear does not home an xterm's cursor
    {"vt100", Kind::kMonochrome, true},
    {"xterm-mono", Kind::kMonochrome, true},
    {"vt52", Kind::kNoAttributes, false},
    {"adm3a", Kind::kNoAttributes, false},
};

// What the entry allows the program to send. Colours: the hues of PC 11 and 14 (light cyan, yellow)
// that its normal and highlighted text take, the dark ones only on 8 colours, and on direct colours the
// PC colours' red, green and blue.
struct Allowed {
  std::string clear, reset, bold;
  std::vector<std::string> sequences;
};

std::vector<std::vector<int>> Numbers(int first, int last) {
  std::vector<std::vector<int>> numbers;
  for (int number = first; number <= last; ++number) numbers.push_back({number});
  return numbers;
}

std::vector<std::vector<int>> DirectColours() {
  std::vector<std::vector<int>> colours;
  for (const std::uint32_t rgb : kPcPalette) colours.push_back({static_cast<int>(rgb)});
  return colours;
}

Allowed AllowedFor(const Entry& entry) {
  Allowed allowed{
      TerminfoString(entry.term, "clear"), TerminfoString(entry.term, "sgr0"), TerminfoString(entry.term, "bold"), {}};
  std::vector<std::vector<int>> cells;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) cells.push_back({row, column});
  }
  const auto add = [&allowed](std::vector<std::string> strings) {
    allowed.sequences.insert(allowed.sequences.end(), strings.begin(), strings.end());
  };
  add(TerminfoStrings(entry.term, "cup", cells));
  add(TerminfoStrings(entry.term, "cuf", Numbers(1, 79)));
  add({TerminfoString(entry.term, "el"), TerminfoString(entry.term, "cuf1"), allowed.clear});
  add({TerminfoString(entry.term, "cub1"), TerminfoString(entry.term, "cud1"), TerminfoString(entry.term, "cr"),
       TerminfoString(entry.term, "ind")});
  if (entry.kind == Kind::kDirectColours) add(TerminfoStrings(entry.term, "setaf", DirectColours()));
  if (entry.kind == Kind::kSixteenColours) add(TerminfoStrings(entry.term, "setaf", Numbers(0, 15)));
  if (entry.kind == Kind::kEightColours) add(TerminfoStrings(entry.term, "setaf", Numbers(0, 7)));
  if (entry.kind != Kind::kNoAttributes) add({allowed.reset, allowed.bold});
  std::erase(allowed.sequences, std::string());
  // The longest first, so that a sequence is never taken for a shorter one that begins it.
  std::sort(allowed.sequences.begin(), allowed.sequences.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return allowed;
}

// Every control byte in `output` other than BEL begins one of the allowed sequences: a CR, LF or BS too
// is sent only as the entry's own.
testing::AssertionResult OnlyAllowed(const std::string& output, const Allowed& allowed) {
  for (std::size_t at = 0; at < output.size();) {
    const auto byte = static_cast<unsigned char>(output[at]);
    if ((byte >= 0x20 && byte != 0x7f) || byte == '\a') {
      ++at;
      continue;
    }
    const auto match =
        std::find_if(allowed.sequences.begin(), allowed.sequences.end(),
                     [&](const std::string& sequence) { return output.compare(at, sequence.size(), sequence) == 0; });
    if (match == allowed.sequences.end()) {
      return testing::AssertionFailure() << "not the entry's: " << testing::PrintToString(output.substr(at, 12))
                                         << " at byte " << at << " of " << testing::PrintToString(output);
    }
    at += match->size();
  }
  return testing::AssertionSuccess();
}

bool Contains(const std::string& output, const std::string& part) { return output.find(part) != std::string::npos; }

std::size_t Count(const std::string& output, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = output.find(part); at != std::string::npos; at = output.find(part, at + 1)) ++count;
  return count;
}

// The prompt has come `times` times, read from the bytes, which an emulator of another terminal
// could not show.
PtySession::ScreenCheck PromptsSent(const PtySession& session, std::size_t times) {
  return [&session, times](const VtermScreen&) { return Count(session.Output(), kPrompt) == times; };
}

TEST(TerminalSequencesEndToEnd, EachTerminalGetsOnlyTheSequencesOfItsOwnEntry) {
  for (const Entry& entry : kEntries) {
    SCOPED_TRACE(entry.term);
    const Allowed allowed = AllowedFor(entry);
    ASSERT_FALSE(allowed.clear.empty()) << "the test machine lacks the entry (ncurses-term)";
    // The library's strings are tput's.
    for (const char* capability : {"sgr0", "el", "bold"}) {
      EXPECT_EQ(TerminfoString(entry.term, capability), TputString(entry.term, capability)) << capability;
    }
    EXPECT_EQ(TerminfoString(entry.term, "cup", {2, 16}), TputString(entry.term, "cup", {2, 16}));
    EXPECT_EQ(TerminfoString(entry.term, "setaf", {3}), TputString(entry.term, "setaf", {3}));
    PtySession session(ProgramOptions({{"TERM", entry.term}}));
    session.Start();
    ASSERT_TRUE(session.WaitUntil("the prompt", PromptsSent(session, 1)));
    session.Type("x?1");
    session.Type(keys::kBackspace);
    session.Type(keys::kEnter);
    ASSERT_TRUE(session.WaitUntil("the warning and the prompt again", PromptsSent(session, 2)));
    session.Type(keys::kEnter);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));

    const std::string& output = session.Output();
    EXPECT_TRUE(output.starts_with(allowed.clear)) << testing::PrintToString(output);
    EXPECT_TRUE(OnlyAllowed(output, allowed));
    EXPECT_TRUE(Contains(output, std::string(kWarning)));
    switch (entry.kind) {
      case Kind::kDirectColours:  // PC 11 and 14 as red, green and blue
        EXPECT_TRUE(Contains(output, TerminfoString(entry.term, "setaf", {0x55FFFF})));
        EXPECT_TRUE(Contains(output, TerminfoString(entry.term, "setaf", {0xFFFF55})));
        EXPECT_FALSE(Contains(output, allowed.bold));
        break;
      case Kind::kSixteenColours:  // PC 11 and 14 are the bright cyan and yellow
        EXPECT_TRUE(Contains(output, TerminfoString(entry.term, "setaf", {14})));
        EXPECT_TRUE(Contains(output, TerminfoString(entry.term, "setaf", {11})));
        EXPECT_FALSE(Contains(output, allowed.bold));
        break;
      case Kind::kEightColours:  // their dark hues, in bold
        EXPECT_TRUE(Contains(output, TerminfoString(entry.term, "setaf", {6})));
        EXPECT_TRUE(Contains(output, TerminfoString(entry.term, "setaf", {3})));
        EXPECT_TRUE(Contains(output, allowed.bold));
        break;
      case Kind::kMonochrome:
        EXPECT_TRUE(Contains(output, allowed.bold));
        break;
      case Kind::kNoAttributes:
        EXPECT_TRUE(Contains(output, std::string(kTitle)));
        break;
    }
    if (entry.kind != Kind::kNoAttributes) {
      EXPECT_TRUE(output.ends_with(allowed.reset)) << "the entry's own reset, last";
    }
    if (entry.emulated) {
      const VtermScreen& screen = session.Screen();
      EXPECT_EQ(screen.Row(1), kTitle);
      EXPECT_EQ(screen.Row(3), std::string(kPrompt) + "x?") << "the 1 erased";
      EXPECT_EQ(screen.Row(4), kWarning);
      EXPECT_EQ(screen.Row(6), std::string(kPrompt.substr(0, kPrompt.size() - 1)));
      const bool bright = entry.kind != Kind::kSixteenColours;
      if (entry.kind == Kind::kEightColours) {
        EXPECT_TRUE(CellsLook(screen, 1, 1, static_cast<int>(kTitle.size()), {3, bright})) << "title";
        EXPECT_TRUE(CellsLook(screen, 1, 3, static_cast<int>(kPrompt.size()), {6, bright})) << "prompt";
      }
      if (entry.kind == Kind::kMonochrome) {
        EXPECT_TRUE(CellsLook(screen, 1, 1, static_cast<int>(kTitle.size()), {-1, true})) << "title";
        EXPECT_TRUE(CellsLook(screen, 1, 3, static_cast<int>(kPrompt.size()), {-1, false})) << "prompt";
      }
    }
  }
}

// A printing terminal is refused by terminfo itself, as a terminal without cup is: one line, nothing sent.
TEST(TerminalSequencesEndToEnd, ATerminalWithoutAScreenIsRefusedBeforeAnythingIsSent) {
  for (const char* term : {"lpr", "dumb"}) {
    SCOPED_TRACE(term);
    PtySession session(ProgramOptions({{"TERM", term}}));
    session.Start();
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(1));
    EXPECT_EQ(session.Output(),
              "morse-numbers: needs a terminal that can move the cursor (TERM=" + std::string(term) + ")\r\n");
  }
}

// The handler of a fatal signal sends the entry's own reset, made before it could be needed; a
// terminal without one is sent none.
TEST(TerminalSequencesEndToEnd, AFatalSignalSendsTheEntrysOwnReset) {
  for (const char* term : {"vt100", "xterm", "vt52"}) {
    SCOPED_TRACE(term);
    PtySession session(ProgramOptions({{"TERM", term}}));
    session.Start();
    ASSERT_TRUE(session.WaitUntil("the prompt", PromptsSent(session, 1)));
    const std::size_t before = session.Output().size();
    session.SendSignal(SIGTERM);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Signal(SIGTERM));
    EXPECT_EQ(session.Output().substr(before), TerminfoString(term, "sgr0"));
  }
}

}  // namespace
}  // namespace e2e
