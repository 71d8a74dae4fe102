// What the program takes from the terminfo entry that TERM names: the sequences it will send, ready
// but for cup's and cuf's numbers and free of padding, and the entries it refuses. Colours: the
// palette's own bright ones on 16 colours or more, their dark hue (in bold) on 8, and the PC colours'
// red, green and blue on an entry that takes colours so; moves: the entry's own, none where it has none.

#include "platform/terminal/terminal_abilities.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/terminal/chosen_video_mode.h"
#include "support/terminfo_fixture.h"

namespace {

using platform::TerminalAbilities;

struct EntryCase {
  const char* term;
  bool refused;
  std::uint8_t videoMode;
  std::function<void(const TerminalAbilities&)> check;
};

// The moves of an entry whose left, down, return and scroll are BS, LF, CR and LF.
void ExpectControlCharacterMoves(const platform::EscapeSequences& sequences) {
  EXPECT_EQ(sequences.cursorLeft1, "\b");
  EXPECT_EQ(sequences.cursorDown1, "\n");
  EXPECT_EQ(sequences.carriageReturn, "\r");
  EXPECT_EQ(sequences.scrollForward, "\n");
}

const EntryCase kEntryCases[] = {
    {"xterm-256color", false, platform::kColourMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_EQ(abilities.sequences.foreground[14], "\x1b[93m");
       EXPECT_EQ(abilities.sequences.foreground[8], "\x1b[90m");
       EXPECT_EQ(abilities.sequences.foreground[1], "\x1b[34m");
       EXPECT_FALSE(abilities.sequences.brightIsBold);
       EXPECT_EQ(abilities.sequences.reset, "\x1b(B\x1b[m");
       EXPECT_FALSE(abilities.sequences.wrapsAtOnce);
       ExpectControlCharacterMoves(abilities.sequences);
     }},
    {"xterm-16color", false, platform::kColourMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_EQ(abilities.colours, 16);
       EXPECT_FALSE(abilities.sequences.brightIsBold) << "bright colours are the entry's own, never bold";
       EXPECT_EQ(abilities.sequences.foreground[8], "\x1b[90m") << "dark grey is setaf 8";
       EXPECT_EQ(abilities.sequences.foreground[11], "\x1b[96m");
       EXPECT_EQ(abilities.sequences.foreground[14], "\x1b[93m");
       EXPECT_EQ(abilities.sequences.foreground[15], "\x1b[97m");
       EXPECT_EQ(abilities.sequences.foreground[6], "\x1b[33m");
       EXPECT_EQ(abilities.sequences.foreground[7], "\x1b[37m");
     }},
    {"xterm-direct", false, platform::kColourMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_FALSE(abilities.sequences.brightIsBold);
       EXPECT_EQ(abilities.sequences.foreground[14], "\x1b[38:2::255:255:85m") << "yellow";
       EXPECT_EQ(abilities.sequences.foreground[11], "\x1b[38:2::85:255:255m") << "light cyan";
       EXPECT_EQ(abilities.sequences.foreground[7], "\x1b[38:2::170:170:170m") << "light grey";
       EXPECT_EQ(abilities.sequences.foreground[15], "\x1b[38:2::255:255:255m") << "white";
       EXPECT_EQ(abilities.sequences.foreground[8], "\x1b[38:2::85:85:85m") << "dark grey";
       EXPECT_EQ(abilities.sequences.foreground[6], "\x1b[38:2::170:85:0m") << "brown";
       // Black is the value 0, which the entry's setaf takes as the first of its eight ANSI colours.
       EXPECT_EQ(abilities.sequences.foreground[0], "\x1b[30m");
     }},
    {"xterm", false, platform::kColourMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_EQ(abilities.colours, 8);
       EXPECT_TRUE(abilities.sequences.brightIsBold);
       EXPECT_EQ(abilities.sequences.foreground[14], "\x1b[33m") << "yellow: the hue of brown, in bold";
       EXPECT_EQ(abilities.sequences.bold, "\x1b[1m");
       EXPECT_EQ(abilities.sequences.normal, abilities.sequences.reset);
     }},
    {"vt100", false, platform::kMonochromeMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_EQ(abilities.sequences.clear, "\x1b[H\x1b[J") << "without $<50>";
       EXPECT_EQ(abilities.sequences.cursorAddress, "\x1b[%i%p1%d;%p2%dH") << "without $<5>";
       EXPECT_EQ(abilities.sequences.reset, "\x1b[m\x0f");
       EXPECT_EQ(abilities.sequences.bold, "\x1b[1m");
       EXPECT_TRUE(abilities.sequences.foreground[0].empty());
     }},
    {"vt52", false, platform::kMonochromeMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_EQ(abilities.sequences.cursorLeft1,
                 "\x1b"
                 "D");
       EXPECT_EQ(abilities.sequences.cursorDown1,
                 "\x1b"
                 "B");
       EXPECT_EQ(abilities.sequences.carriageReturn, "\r");
       EXPECT_EQ(abilities.sequences.scrollForward, "\n");
       EXPECT_EQ(abilities.sequences.clear, "\x1bH\x1bJ");
       EXPECT_EQ(abilities.sequences.clearToEndOfLine, "\x1bK");
       EXPECT_EQ(abilities.sequences.cursorRight1,
                 "\x1b"
                 "C");
       EXPECT_TRUE(abilities.sequences.cursorRight.empty());
       EXPECT_TRUE(abilities.sequences.reset.empty() && abilities.sequences.bold.empty()) << "no attributes";
     }},
    {"adm3a", false, platform::kMonochromeMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_EQ(abilities.sequences.clear, "\x1a") << "without $<1/>";
       EXPECT_TRUE(abilities.sequences.clearToEndOfLine.empty());
       EXPECT_TRUE(abilities.sequences.wrapsAtOnce);
       ExpectControlCharacterMoves(abilities.sequences);
     }},
    // ANSI.SYS has neither cr nor ind: returns are positions and a scroll is a redraw, but it is a screen.
    {"ansi.sys", false, platform::kColourMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_TRUE(abilities.sequences.carriageReturn.empty());
       EXPECT_TRUE(abilities.sequences.scrollForward.empty());
       EXPECT_EQ(abilities.sequences.cursorDown1, "\x1b[B");
       EXPECT_EQ(abilities.sequences.cursorLeft1, "\b");
     }},
    {"dumb", true, platform::kMonochromeMode, nullptr},
    {"lpr", true, platform::kMonochromeMode, nullptr},  // a printing terminal, refused by terminfo itself
    {"no-such-terminal", false, platform::kColourMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_FALSE(abilities.described);
       const platform::EscapeSequences ecma48 = platform::Ecma48Sequences();
       EXPECT_EQ(abilities.sequences.cursorAddress, ecma48.cursorAddress);
       EXPECT_EQ(abilities.sequences.foreground, ecma48.foreground);
     }},
};

// A variable of the test's environment, put back as it was at the end.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_)
      ::setenv(name_, value_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class TerminalAbilitiesTest : public testing::Test {
 protected:
  ~TerminalAbilitiesTest() override {
    ::unsetenv("NO_COLOR");
    ::close(fd_);
  }
  int fd_ = ::open("/dev/null", O_RDWR);

 private:
  SavedVariable term_{"TERM"};
  SavedVariable terminfo_{"TERMINFO"};
};

TEST_F(TerminalAbilitiesTest, EachEntryGivesItsOwnSequencesOrIsRefused) {
  for (const EntryCase& entry : kEntryCases) {
    SCOPED_TRACE(entry.term);
    ::setenv("TERM", entry.term, 1);
    const TerminalAbilities abilities = platform::AskTerminfo(fd_);
    EXPECT_EQ(!abilities.canClear || !abilities.canMoveCursor, entry.refused);
    if (entry.refused) continue;
    EXPECT_EQ(platform::VideoModeNumberFor(abilities), entry.videoMode);
    entry.check(abilities);
  }
}

TEST_F(TerminalAbilitiesTest, NoColorMakesAColourTerminalMonochrome) {
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("NO_COLOR", "1", 1);
  EXPECT_EQ(platform::VideoModeNumberFor(platform::AskTerminfo(fd_)), platform::kMonochromeMode);
}

// What terminfo gives for a name that is no string capability: the address -1.
const char* const kNotAString = reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)

std::set<std::string> EntryNames() {
  std::set<std::string> names;
  for (const char* folder : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    }
  }
  return names;
}

// Each of the 16 PC colours as the entry's own setaf of its red, green and blue, as tparm puts them in;
// empty where the entry is not one of 2^24 direct colours.
std::vector<std::string> DirectColoursOf(const std::string& name) {
  std::vector<std::string> colours;
  int error = 0;
  if (setupterm(name.c_str(), 1, &error) != OK) {
    if (cur_term != nullptr) del_curterm(cur_term);
    return colours;
  }
  const char* setaf = tigetstr(const_cast<char*>("setaf"));
  if (tigetnum(const_cast<char*>("colors")) == 0x1000000 && setaf != nullptr && setaf != kNotAString) {
    for (const std::uint32_t rgb : platform::kPcColourRgb) colours.emplace_back(tiparm(setaf, static_cast<int>(rgb)));
  }
  del_curterm(cur_term);
  return colours;
}

// Every direct-colour entry the program accepts shows the PC colours, the bright ones included, as their
// red, green and blue: none is the (0, 0, 11) that setaf of 8 + hue would be there.
TEST_F(TerminalAbilitiesTest, EveryDirectColourEntryOfTheDatabaseTakesThePcColoursAsRedGreenAndBlue) {
  int entries = 0;
  for (const std::string& name : EntryNames()) {
    const std::vector<std::string> expected = DirectColoursOf(name);
    if (expected.empty()) continue;
    ::setenv("TERM", name.c_str(), 1);
    const TerminalAbilities abilities = platform::AskTerminfo(fd_);
    if (!abilities.canClear || !abilities.canMoveCursor) continue;
    SCOPED_TRACE(name);
    ++entries;
    EXPECT_EQ(platform::VideoModeNumberFor(abilities), platform::kColourMode);
    EXPECT_FALSE(abilities.sequences.brightIsBold);
    for (std::size_t colour = 0; colour < expected.size(); ++colour) {
      EXPECT_EQ(abilities.sequences.foreground[colour], expected[colour]) << "PC colour " << colour;
    }
  }
  EXPECT_GE(entries, 13) << "the direct-colour entries of ncurses-base and ncurses-term";
}

// Entries of a user's own, as tic compiles them: the other ways to say direct colour (RGB's bits as a
// string, a number or a flag, and setrgbf), and moves other than BS, LF and CR, or none.
const char kOwnEntries[] = R"(rgb-565|direct colours of 5 6 and 5 bits,
    RGB=5/6/5, colors#0x10000, setaf=\E[38;5;%p1%dm, use=xterm-256color,
rgb-4|direct colours of 4 bits each,
    RGB#4, colors#0x1000, setaf=\E[38;5;%p1%dm, use=xterm-256color,
rgb-16-bits|direct colours in 16 bits shared out,
    RGB, colors#0x10000, setaf=\E[38;5;%p1%dm, use=xterm-256color,
rgb-triple|256 colours and the foreground as red green and blue,
    setrgbf=\E[38:2:%p1%d:%p2%d:%p3%dm, use=xterm-256color,
moves-escaped|moves that are escape sequences,
    OTbs@, cub1=\E[D, cud1=\E[B, cr=\E[G, ind=\ED, use=xterm-256color,
moves-bs|a move left said by bs alone,
    OTbs, cub1@, use=xterm-256color,
moves-none|no moves but cup,
    OTbs@, cub1@, cud1@, cr@, ind@, use=xterm-256color,
)";

struct OwnEntryCase {
  const char* term;
  std::function<void(const platform::EscapeSequences&)> check;
};

const OwnEntryCase kOwnEntryCases[] = {
    // Yellow FFFF55: red 31 of 5 bits, green 63 of 6, blue 10 of 5 (85 of 255, rounded).
    {"rgb-565",
     [](const platform::EscapeSequences& sequences) {
       EXPECT_EQ(sequences.foreground[14], "\x1b[38;5;" + std::to_string((31 << 11) | (63 << 5) | 10) + "m");
     }},
    {"rgb-4",
     [](const platform::EscapeSequences& sequences) {
       EXPECT_EQ(sequences.foreground[11], "\x1b[38;5;" + std::to_string((5 << 8) | (15 << 4) | 15) + "m");
     }},
    // 16 bits as ncurses shares them out: red 6, green 6, blue 4.
    {"rgb-16-bits",
     [](const platform::EscapeSequences& sequences) {
       EXPECT_EQ(sequences.foreground[14], "\x1b[38;5;" + std::to_string((63 << 10) | (63 << 4) | 5) + "m");
     }},
    {"rgb-triple",
     [](const platform::EscapeSequences& sequences) {
       EXPECT_EQ(sequences.foreground[14], "\x1b[38:2:255:255:85m");
       EXPECT_EQ(sequences.foreground[7], "\x1b[38:2:170:170:170m");
       EXPECT_FALSE(sequences.brightIsBold);
     }},
    {"moves-escaped",
     [](const platform::EscapeSequences& sequences) {
       EXPECT_EQ(sequences.cursorLeft1, "\x1b[D");
       EXPECT_EQ(sequences.cursorDown1, "\x1b[B");
       EXPECT_EQ(sequences.carriageReturn, "\x1b[G");
       EXPECT_EQ(sequences.scrollForward,
                 "\x1b"
                 "D");
     }},
    {"moves-bs", [](const platform::EscapeSequences& sequences) { EXPECT_EQ(sequences.cursorLeft1, "\b"); }},
    {"moves-none",
     [](const platform::EscapeSequences& sequences) {
       EXPECT_TRUE(sequences.cursorLeft1.empty());
       EXPECT_TRUE(sequences.cursorDown1.empty());
       EXPECT_TRUE(sequences.carriageReturn.empty());
       EXPECT_TRUE(sequences.scrollForward.empty());
     }},
};

TEST_F(TerminalAbilitiesTest, EntriesOfTheUsersOwnAreReadAsNcursesReadsThem) {
  const test_support::TerminfoFixture fixture(kOwnEntries);
  ::setenv("TERMINFO", fixture.Folder().c_str(), 1);
  for (const OwnEntryCase& entry : kOwnEntryCases) {
    SCOPED_TRACE(entry.term);
    ::setenv("TERM", entry.term, 1);
    const TerminalAbilities abilities = platform::AskTerminfo(fd_);
    ASSERT_TRUE(abilities.described) << "the fixture's entry is found";
    EXPECT_TRUE(abilities.canClear && abilities.canMoveCursor) << "cup does every move the entry lacks";
    EXPECT_EQ(platform::VideoModeNumberFor(abilities), platform::kColourMode);
    entry.check(abilities.sequences);
  }
}

// A capability that takes a text the program does not send: terminfo's library would read its numbers as
// the addresses of texts. Without such a cup the terminal is refused; without such a setaf it is monochrome.
TEST_F(TerminalAbilitiesTest, ACapabilityThatTakesATextIsTakenAsMissing) {
  const test_support::TerminfoFixture fixture(R"(text-cup|a cup that takes a text,
    cup=\E[%p1%s;%p2%dH, use=xterm-256color,
text-setaf|a setaf that takes a text,
    setaf=\E[38;5;%p1%sm, use=xterm-256color,
)");
  ::setenv("TERMINFO", fixture.Folder().c_str(), 1);
  ::setenv("TERM", "text-cup", 1);
  TerminalAbilities abilities = platform::AskTerminfo(fd_);
  EXPECT_TRUE(abilities.described);
  EXPECT_FALSE(abilities.canMoveCursor);
  EXPECT_TRUE(abilities.canClear);
  ::setenv("TERM", "text-setaf", 1);
  abilities = platform::AskTerminfo(fd_);
  EXPECT_TRUE(abilities.canClear && abilities.canMoveCursor);
  EXPECT_EQ(abilities.colours, 0);
  EXPECT_EQ(platform::VideoModeNumberFor(abilities), platform::kMonochromeMode);
  EXPECT_TRUE(abilities.sequences.foreground[14].empty());
}

}  // namespace
