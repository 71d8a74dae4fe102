// The renderer on its own, fed the sequences of chosen terminals: what a frame sends for a scroll and
// a clear within one frame, for a move back to column 1, and on terminals with 8 colours, none, no
// erase of a row's rest, no multi-column move right, or a wrap that comes at once.

#include "platform/screen/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

}  // namespace
