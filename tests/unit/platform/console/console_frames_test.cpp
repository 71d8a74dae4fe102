// How the console brings the terminal up to date: at most once a frame while the program is busy,
// always before a key wait, and each time with only what differs from what the terminal shows.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <functional>
#include <string>

#include "platform/base/io_result.h"
#include "platform/console/console.h"
#include "support/console_fixture.h"

namespace {

using test_support::ConsoleFixture;

// Checks the exact bytes the console sends when it brings the terminal up to date, and that the
// terminal then shows what the console's model holds. The constructor clears the screen and sends
// that clear, so a test starts with nothing held back and a frame just begun. Single tests cover
// timing, key waits, failed writes and small windows. The table kFrameCases, run by FrameContents,
// covers what a frame contains: one update sets the starting picture, and the bytes of the next
// are compared.
class ConsoleFrames : public ConsoleFixture {
 protected:
  ConsoleFrames() {
    console().ClearScreen();
    console().BringUpToDate();
  }
};

// The two half frames add up to one whole frame since the constructor's update, so the third
// statement sends the held text of all three in a single write.
TEST_F(ConsoleFrames, StatementsWithinAFrameAreHeldAndTheNextFrameSendsTheirSum) {
  const int writes = terminal().WriteCalls();
  console().Write("How many");
  EXPECT_EQ(console().EndStatement(), 0);
  terminal().Elapse(platform::kFrame / 2);
  console().Write(" tests? ");
  EXPECT_EQ(console().EndStatement(), 0);
  EXPECT_EQ(terminal().WriteCalls(), writes) << "no frame has passed";
  terminal().Elapse(platform::kFrame / 2);
  console().Write("12");
  EXPECT_EQ(console().EndStatement(), 0);
  EXPECT_EQ(terminal().WriteCalls(), writes + 1);
  EXPECT_EQ(terminal().Output(), "\x1b[H\x1b[2JHow many tests? 12");
  ExpectTerminalShowsModel();
}

// No time elapses here, so it is the key wait and not a passed frame that sends the text.
TEST_F(ConsoleFrames, AKeyWaitBringsTheTerminalUpToDateAtOnce) {
  console().Write("Press SPACE");
  EXPECT_EQ(console().EndStatement(), 0);
  terminal().Type(" ");
  EXPECT_EQ(console().ReadKey(), ' ');
  EXPECT_EQ(screen().Row(1), "Press SPACE");
  EXPECT_EQ(terminal().Output(), "\x1b[H\x1b[2JPress SPACE");
}

// BringUpToDate gives no result here, so the failure is kept until the next EndStatement, which
// both returns it and records it. The one after returns 0.
TEST_F(ConsoleFrames, AWriteThatFailsInAnUpdateIsReportedByTheNextStatement) {
  terminal().FailWritesWith(EIO);
  console().Write("lost");
  console().BringUpToDate();  // as before a file is opened
  EXPECT_EQ(console().EndStatement(), EIO);
  EXPECT_EQ(platform::TakeIoResult(), EIO) << "recorded as the statement's I/O code";
  EXPECT_EQ(console().EndStatement(), 0) << "reported once";
}

TEST_F(ConsoleFrames, AWindowThatShowsAPartOfTheScreenGetsOnlyWhatDiffersInThatPart) {
  console().GoTo(1, 20);
  console().Write("Writing test 1 ");
  terminal().ResizeWindow(40, 10);
  console().Write("");  // takes the new size, and draws the part around the cursor: rows 11 to 20
  ASSERT_EQ(console().WindowOrigin(), (platform::Position{1, 11}));
  std::size_t before = terminal().Output().size();
  console().GoTo(1, 20);
  console().Write("Writing test 2 ");
  console().BringUpToDate();
  // The cursor stands in column 16, after the blank. Two backspaces reach the digit in column 14;
  // the unchanged blank is sent again to bring the cursor back to 16.
  EXPECT_EQ(terminal().Output().substr(before), "\b\b2 ");
  ExpectTerminalShowsModel();

  // The part follows the cursor to the top: the rows that differ are drawn, nothing is cleared.
  before = terminal().Output().size();
  console().GoTo(1, 1);
  console().Write("top");
  console().BringUpToDate();
  EXPECT_EQ(console().WindowOrigin(), (platform::Position{1, 1}));
  EXPECT_EQ(terminal().Output().substr(before).find("\x1b[2J"), std::string::npos);
  ExpectTerminalShowsModel();
}

// A row of the table; its name also becomes the test's name, so names must still differ once their
// punctuation and blanks are replaced by underscores.
struct FrameCase {
  const char* name;
  std::uint8_t videoMode;
  std::function<void(platform::Console&)> before;  // what the terminal shows already
  std::function<void(platform::Console&)> act;     // what changes within the frame
  std::string expected;                            // what the next frame sends
};

void Lines(platform::Console& console, int first, int last) {
  for (int line = first; line <= last; ++line) {
    console.Write((line > first ? "\r\nline " : "line ") + std::to_string(line));
  }
}

const FrameCase kFrameCases[] = {
    {"a cell overwritten within the frame is sent once, with its last value", 3,
     [](platform::Console& console) { console.Write("Writing test 1 "); },
     [](platform::Console& console) {
       // Of the 254 numbers written, the frame sees the last. It goes back from column 16 to 14
       // and sends the three digits and the blank.
       for (int test = 2; test <= 255; ++test) {
         console.GoTo(1, 1);
         console.Write("Writing test " + std::to_string(test) + " ");
       }
     },
     "\b\b255 "},
    {"nothing changed: nothing is sent", 3, [](platform::Console& console) { console.Write("same"); },
     [](platform::Console& console) {
       console.GoTo(1, 1);
       console.Write("same");
     },
     ""},
    {"the same character in another colour is sent in that colour", 3,
     [](platform::Console& console) { console.Write("ab"); },
     [](platform::Console& console) {
       console.GoTo(2, 1);
       console.SetForeground(14);
       console.Write("b");
     },
     "\b\x1b[93mb"},
    {"blanks look the same in any colour", 3, [](platform::Console& console) { console.Write("a  b"); },
     [](platform::Console& console) {
       // The cursor was in column 5 and ends in column 4, so one backspace is all that is left to
       // send.
       console.GoTo(2, 1);
       console.SetForeground(12);
       console.Write("  ");
     },
     "\b"},
    {"two dim colours look the same on a monochrome screen", 7,
     [](platform::Console& console) { console.Write("text"); },
     [](platform::Console& console) {
       console.GoTo(1, 1);
       console.SetForeground(3);
       console.Write("text");
     },
     ""},
    {"a cleared rest of the row is erased, not overwritten", 3,
     [](platform::Console& console) { console.Write("abcdef"); },
     [](platform::Console& console) {
       // Four backspaces take the cursor from column 7 to column 3, where the erase begins.
       console.GoTo(3, 1);
       console.ClearToEndOfLine();
     },
     "\b\b\b\b\x1b[K"},
    {"a clear within the frame is sent as a clear, and what it hid is never sent", 3,
     [](platform::Console& console) { console.Write("page 1"); },
     [](platform::Console& console) {
       console.Write(" more of page 1");
       console.ClearScreen();
       console.Write("page 2");
     },
     "\x1b[H\x1b[2Jpage 2"},
    {"scrolling is sent as line feeds on the bottom row, and only the new rows are drawn", 3,
     [](platform::Console& console) { Lines(console, 1, 25); },
     [](platform::Console& console) {
       console.Write("\r\n");
       Lines(console, 26, 28);
     },
     "\n\n\n\x1b[23Hline 26\r\nline 27\r\nline 28"},
    {"after the last column the wrap the terminal owes is taken by CR LF", 3,
     [](platform::Console& console) {
       // The text fills columns 79 and 80, so the c that follows belongs at the start of row 2 and
       // needs no cursor movement of its own.
       console.GoTo(79, 1);
       console.Write("ab");
     },
     [](platform::Console& console) { console.Write("c"); }, "c"},
    {"a bell within the frame rings once", 3, [](platform::Console&) {},
     [](platform::Console& console) { console.Write("\a!"); }, "\a!"},
};

class FrameContents : public ConsoleFixture, public testing::WithParamInterface<FrameCase> {
 protected:
  // GetParam is static in GoogleTest, so it can be called here although the parameter base is
  // constructed after ConsoleFixture.
  FrameContents() : ConsoleFixture(GetParam().videoMode) {}
};

TEST_P(FrameContents, SendOnlyWhatDiffersFromWhatTheTerminalShows) {
  console().ClearScreen();
  GetParam().before(console());
  console().BringUpToDate();
  // Measured after the first update, so the clear and the starting picture do not count towards
  // the expected bytes.
  const std::size_t before = terminal().Output().size();
  GetParam().act(console());
  console().BringUpToDate();
  EXPECT_EQ(terminal().Output().substr(before), GetParam().expected);
  ExpectTerminalShowsModel();
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameContents, testing::ValuesIn(kFrameCases),
                         [](const testing::TestParamInfo<FrameCase>& info) {
                           std::string name;
                           for (const char* at = info.param.name; *at != '\0'; ++at) {
                             // GoogleTest takes letters, digits and underscores in these names.
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
                           }
                           return name;
                         });

}  // namespace
