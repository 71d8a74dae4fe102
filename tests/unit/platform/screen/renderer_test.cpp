// The renderer on its own, fed the sequences of chosen terminals: what a frame sends for a scroll and
// a clear within one frame, for a move back to column 1, and on terminals with 16 colours, 8, none, no
// erase of a row's rest, no multi-column move right, a wrap that comes at once, moves of their own or
// none but cup.

#include "platform/screen/renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen/code_page_437.h"
#include "platform/screen/escape_sequences.h"
#include "platform/screen/screen_model.h"
#include "platform/screen/video_mode.h"
#include "support/eight_colour_terminal.h"
#include "support/vterm_screen.h"

namespace {

using platform::EscapeSequences;
using platform::kColourMode;
using platform::kMonochromeMode;

// An ADM-3A: no erase of a row's rest, no attributes, a move right one column at a time, and its
// automatic margins wrap at once.
EscapeSequences Adm3a() {
  EscapeSequences sequences;
  sequences.clear = "\x1a";
  sequences.cursorAddress = "\x1b=%p1%' '%+%c%p2%' '%+%c";
  sequences.cursorRight1 = "\x0c";
  sequences.cursorLeft1 = "\b";
  sequences.cursorDown1 = sequences.scrollForward = "\n";
  sequences.carriageReturn = "\r";
  sequences.wrapsAtOnce = true;
  return sequences;
}

class RendererTest : public testing::Test {
 protected:
  explicit RendererTest(EscapeSequences sequences = platform::Ecma48Sequences(), std::uint8_t mode = kColourMode)
      : renderer_(mode, charset_, std::move(sequences), 80, 25) {
    model_.ClearTo(80, 25);
    renderer_.Cleared();
  }

  void Write(std::string_view text, std::uint8_t colour = 7) {
    model_.SetColour(colour);
    for (char character : text) model_.Put(static_cast<std::uint8_t>(character));
  }
  std::string Frame() {
    std::string bytes = renderer_.Frame(model_, {1, 1});
    terminal_.Feed(bytes);
    return bytes;
  }

  platform::CodePage437 charset_{"UTF-8"};
  platform::ScreenModel model_{80, 25};
  platform::Renderer renderer_;
  test_support::VtermScreen terminal_;
};

TEST_F(RendererTest, AScrollThenAClearWithinOneFrameIsSentAsTheClearAlone) {
  for (int row = 1; row <= 25; ++row) {
    model_.GoTo(1, row);
    Write("line");
  }
  Frame();
  model_.CarriageReturn();
  if (model_.LineFeed()) renderer_.Scrolled();
  model_.ClearTo(80, 25);
  renderer_.Cleared();
  Write("page 2");
  EXPECT_EQ(Frame(), "\x1b[H\x1b[2Jpage 2");
  EXPECT_EQ(terminal_.Row(1), "page 2");
  EXPECT_EQ(terminal_.Row(25), "");
}

TEST_F(RendererTest, ABackToColumnOneOnTheSameRowIsACarriageReturn) {
  // With the cursor after text, and with the wrap a character in the last column leaves owed.
  for (int column : {4, 80}) {
    SCOPED_TRACE(column);
    model_.GoTo(column - 3, 5);
    Write("abc");
    Frame();
    model_.GoTo(1, 5);
    EXPECT_EQ(Frame(), "\r");
    EXPECT_EQ(terminal_.CursorRow(), 5);
    EXPECT_EQ(terminal_.CursorColumn(), 1);
  }
}

EscapeSequences WithoutErase() {
  EscapeSequences sequences = platform::Ecma48Sequences();
  sequences.clearToEndOfLine.clear();
  return sequences;
}

class RendererWithoutErase : public RendererTest {
 protected:
  RendererWithoutErase() : RendererTest(WithoutErase()) {}
};

TEST_F(RendererWithoutErase, TheRestOfARowIsWrittenOverWithBlanks) {
  Write("abcdef");
  Frame();
  model_.GoTo(3, 1);
  model_.ClearToEndOfLine();
  EXPECT_EQ(Frame(), "\b\b\b\b    \b\b\b\b");
  EXPECT_EQ(terminal_.Row(1), "ab");
}

class EightColourRenderer : public RendererTest {
 protected:
  EightColourRenderer() : RendererTest(test_support::EightColourTerminal()) {}
};

TEST_F(EightColourRenderer, BrightColoursAreTheirHueInBoldAndNormalComesBackThroughTheReset) {
  Write("Title", 14);
  EXPECT_EQ(Frame(), "\x1b[H\x1b[2J\x1b[33m\x1b[1mTitle") << "yellow is brown in bold";
  Write("c", 11);
  EXPECT_EQ(Frame(), "\x1b[36mc") << "from bright to bright: the hue only";
  Write("d", 3);
  EXPECT_EQ(Frame(), "\x1b(B\x1b[m\x1b[36md") << "to a dim colour: the reset, then the hue again";
  Write("e", 15);
  Write("f", 7);
  EXPECT_EQ(Frame(), "\x1b[37m\x1b[1me\x1b(B\x1b[mf") << "light grey is the default colour after the reset";
  const std::pair<int, int> looks[] = {{1, 14}, {6, 11}, {7, 3}, {8, 15}};
  for (const auto& [column, colour] : looks) {
    EXPECT_EQ(terminal_.Foreground(column, 1), platform::kAnsiHue[static_cast<std::size_t>(colour % 8)]);
    EXPECT_EQ(terminal_.Bold(column, 1), colour >= 8) << "column " << column;
  }
  EXPECT_FALSE(terminal_.Bold(9, 1));
}

TEST_F(EightColourRenderer, AMoveRightOverCellsOfAnotherColourTakesTheEntrysOneColumnMove) {
  Write("a");
  Write("bc", 14);
  Frame();
  model_.GoTo(1, 1);
  Write("A");
  model_.GoTo(3, 1);
  Write("C");
  EXPECT_EQ(Frame(), "\r\x1b(B\x1b[mA\x1b[CC");
  EXPECT_EQ(terminal_.Row(1), "AbC");
}

class MonochromeRenderer : public RendererTest {
 protected:
  MonochromeRenderer() : RendererTest(test_support::EightColourTerminal(), kMonochromeMode) {}
};

TEST_F(MonochromeRenderer, SendsBoldAndTheResetOnlyEvenWhereTheEntryHasColours) {
  Write("Title", 15);
  model_.GoTo(1, 2);
  Write("text", 3);
  EXPECT_EQ(Frame(), "\x1b[H\x1b[2J\x1b[1mTitle\r\n\x1b(B\x1b[mtext");
  EXPECT_TRUE(terminal_.Bold(1, 1));
  EXPECT_FALSE(terminal_.Bold(1, 2));
  EXPECT_EQ(terminal_.Foreground(1, 2), -1) << "no colour";
  EXPECT_EQ(renderer_.TakeFinalReset(), "\x1b(B\x1b[m");
}

class Adm3aRenderer : public RendererTest {
 protected:
  Adm3aRenderer() : RendererTest(Adm3a()) {}
};

TEST_F(Adm3aRenderer, TheWrapAtOnceIsFollowedAndTheLastCellIsNeverWritten) {
  model_.GoTo(79, 1);
  Write("xyz", 14);  // z wraps to the second row
  model_.GoTo(80, 25);
  Write("!");  // the bottom row's last cell: the model scrolls, the terminal would too
  model_.ClearTo(80, 25);
  renderer_.Cleared();
  model_.GoTo(79, 1);
  Write("xyz", 14);
  model_.GoTo(78, 25);
  model_.SetColour(7);
  model_.Put('-');
  model_.Put('-');
  model_.GoTo(80, 25);
  const std::string bytes = Frame();
  // Position as row and column plus 32; after the last column the cursor is already on the next row.
  EXPECT_EQ(bytes, std::string("\x1a\x1b= nxyz\x1b=8m--"));
  EXPECT_EQ(renderer_.TakeFinalReset(), "") << "no attribute to take back";
}

class SixteenColourRenderer : public RendererTest {};

TEST_F(SixteenColourRenderer, BrightColoursAreTheEntrysOwnAndNeverBold) {
  Write("8", 8);
  Write("Y", 14);
  Write("c", 11);
  EXPECT_EQ(Frame(), "\x1b[H\x1b[2J\x1b[90m8\x1b[93mY\x1b[96mc") << "dark grey is the palette's 8";
  const std::pair<int, int> looks[] = {{1, 8}, {2, 11}, {3, 14}};
  for (const auto& [column, ansi] : looks) {
    EXPECT_EQ(terminal_.Foreground(column, 1), ansi);
    EXPECT_FALSE(terminal_.Bold(column, 1)) << "column " << column;
  }
}

// Moves of an entry's own: left, down, return and the scroll as escape sequences that an xterm knows,
// and no BS, LF or CR.
EscapeSequences EscapedMoves() {
  EscapeSequences sequences = test_support::EightColourTerminal();
  sequences.cursorLeft1 = "\x1b[D";
  sequences.cursorDown1 = "\x1b[B";
  sequences.carriageReturn = "\x1b[G";
  sequences.scrollForward =
      "\x1b"
      "D";
  return sequences;
}

// An entry with none of the four: every move is a position, and a scroll is the changed rows drawn again.
EscapeSequences NoMovesButCup() {
  EscapeSequences sequences = test_support::EightColourTerminal();
  sequences.cursorLeft1.clear();
  sequences.cursorDown1.clear();
  sequences.carriageReturn.clear();
  sequences.scrollForward.clear();
  return sequences;
}

struct MovesCase {
  const char* what;
  EscapeSequences sequences;
  std::vector<std::string> sent;  // the entry's own moves a frame is to take, each somewhere
};

const MovesCase kMovesCases[] = {
    {"BS, LF and CR", test_support::EightColourTerminal(), {"\b", "\r\n", "\n"}},
    {"escape sequences",
     EscapedMoves(),
     {"\x1b[D", "\x1b[G",
      "\x1b"
      "D"}},
    {"none but cup", NoMovesButCup(), {}},
};

// The model's moves and a scroll, each sent in a frame of its own; after each the terminal shows the
// model, cursor included.
TEST(RendererMoves, EachMoveIsTheEntrysOwnOrAPositionAndTheTerminalShowsTheModel) {
  for (const MovesCase& entry : kMovesCases) {
    SCOPED_TRACE(entry.what);
    const platform::CodePage437 charset("UTF-8");
    platform::ScreenModel model(80, 25);
    platform::Renderer renderer(kColourMode, charset, entry.sequences, 80, 25);
    test_support::VtermScreen terminal;
    model.ClearTo(80, 25);
    renderer.Cleared();
    std::string sent;
    const auto write = [&model, &renderer](std::string_view text) {
      for (const char character : text) {
        if (character == '\n') {
          model.CarriageReturn();
          if (model.LineFeed()) renderer.Scrolled();
        } else {
          model.Put(static_cast<std::uint8_t>(character));
        }
      }
    };
    const std::function<void(platform::ScreenModel&)> steps[] = {
        [&](platform::ScreenModel&) { write("How many tests? 12"); },
        [&](platform::ScreenModel& screen) { screen.GoTo(17, 1); },  // the erase's move back
        [&](platform::ScreenModel&) { write("\nInvalid input!\n"); },
        [&](platform::ScreenModel& screen) { screen.GoTo(1, 2); },  // up: a position
        [&](platform::ScreenModel& screen) { screen.GoTo(1, 3); },  // straight down
        [&](platform::ScreenModel& screen) {
          screen.GoTo(1, 24);
          write("row 24\nrow 25\nafter a scroll");
        },
    };
    for (std::size_t step = 0; step < std::size(steps); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      steps[step](model);
      const std::string bytes = renderer.Frame(model, {1, 1});
      terminal.Feed(bytes);
      sent += bytes;
      for (int row = 1; row <= 25; ++row) {
        std::string text;
        for (int column = 1; column <= 80; ++column) text += static_cast<char>(model.At(column, row).character);
        text.erase(text.find_last_not_of(' ') + 1);
        ASSERT_EQ(terminal.Row(row), text) << "row " << row << "\n" << terminal.Dump();
      }
      ASSERT_EQ(terminal.CursorColumn(), model.Cursor().column);
      ASSERT_EQ(terminal.CursorRow(), model.Cursor().row);
    }
    EXPECT_EQ(terminal.Row(1), "Invalid input!") << "the screen scrolled by a row";
    for (const std::string& move : entry.sent) {
      EXPECT_NE(sent.find(move), std::string::npos)
          << testing::PrintToString(move) << " in " << testing::PrintToString(sent);
    }
    if (entry.sequences.carriageReturn != "\r") {
      EXPECT_EQ(sent.find_first_of("\b\n\r"), std::string::npos) << "no BS, LF or CR: " << testing::PrintToString(sent);
    }
  }
}

}  // namespace
