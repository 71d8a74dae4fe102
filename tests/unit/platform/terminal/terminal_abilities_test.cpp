// What the program takes from the terminfo entry that TERM names: the sequences it will send, ready
// but for cup's and cuf's numbers and free of padding, and the entries it refuses.

#include "platform/terminal/terminal_abilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/terminal/chosen_video_mode.h"

namespace {

using platform::TerminalAbilities;

struct EntryCase {
  const char* term;
  bool refused;
  std::uint8_t videoMode;
  std::function<void(const TerminalAbilities&)> check;
};

const EntryCase kEntryCases[] = {
    {"xterm-256color", false, platform::kColourMode,
     [](const TerminalAbilities& abilities) {
       EXPECT_EQ(abilities.sequences.foreground[14], "\x1b[93m");
       EXPECT_EQ(abilities.sequences.foreground[1], "\x1b[34m");
       EXPECT_FALSE(abilities.sequences.brightIsBold);
       EXPECT_EQ(abilities.sequences.reset, "\x1b(B\x1b[m");
       EXPECT_FALSE(abilities.sequences.wrapsAtOnce);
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

class TerminalAbilitiesTest : public testing::Test {
 protected:
  TerminalAbilitiesTest() {
    if (const char* term = std::getenv("TERM")) savedTerm_ = term;
  }
  ~TerminalAbilitiesTest() override {
    if (savedTerm_)
      ::setenv("TERM", savedTerm_->c_str(), 1);
    else
      ::unsetenv("TERM");
    ::unsetenv("NO_COLOR");
    ::close(fd_);
  }
  int fd_ = ::open("/dev/null", O_RDWR);

 private:
  std::optional<std::string> savedTerm_;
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

}  // namespace
