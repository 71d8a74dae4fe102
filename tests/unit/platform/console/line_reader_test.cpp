// The console's edited line read against the in-memory terminal.

#include "platform/console/line_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/screen/code_page_437.h"
#include "support/console_fixture.h"

namespace {

using namespace std::chrono_literals;

// Runs the console's edited line read from queued key bytes to the finished line and checks both
// the returned text and the emulated screen. A test first queues its keys on the in-memory
// terminal, then calls the read, which takes them up to Enter while the console echoes. The
// fixture leaves a 16-character question on row 1, so an answer starts in column 17 and has 64
// columns before it wraps. The parameterized cases cover single editing keys; the separate tests
// cover timing, length, wrapping, window changes and the number of writes.
class LineReader : public test_support::ConsoleFixture {
 protected:
  LineReader() {
    console().ClearScreen();
    console().Write("How many tests? ");
    console().EndStatement();
  }
  std::string Read() { return std::string(ReadLine(console()).View()); }
};

struct EditCase {
  const char* what;
  std::string previous;  // a line read before, for Ctrl-D and Ctrl-F
  std::string keys;
  // The expected line in code page 437, one byte a character: é typed as two UTF-8 bytes is "\x82"
  // here.
  std::string line;
};
// Test names show the case itself rather than its bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.what; }

class LineEditing : public LineReader, public testing::WithParamInterface<EditCase> {};

TEST_P(LineEditing, GivesTheLineAndTheScreenShowsIt) {
  const EditCase& c = GetParam();
  // Reading the previous line leaves the cursor at the start of row 2, so the question is written
  // again there and the answer is looked for on that row.
  if (!c.previous.empty()) {
    terminal().Type(c.previous + "\r");
    Read();
    console().Write("How many tests? ");
  }
  terminal().Type(c.keys);
  const std::string line = Read();
  EXPECT_EQ(line, c.line) << c.what;
  const int answerRow = c.previous.empty() ? 1 : 2;
  std::string shown;
  // The emulated screen holds UTF-8, so each byte of the line is converted before comparing. The
  // cast keeps bytes from 80h up from turning negative where char is signed.
  for (char character : line) shown += platform::CodePage437("UTF-8").Encode(static_cast<std::uint8_t>(character));
  // The width is the 16 columns of the question, the answer and one column more, which must be
  // blank: a character that Backspace failed to erase would show there.
  EXPECT_EQ(screen().Text(1, answerRow, 17 + static_cast<int>(line.size())), "How many tests? " + shown + " ")
      << c.what;
  EXPECT_EQ(console().WhereColumn(), 1);
  EXPECT_EQ(console().WhereRow(), answerRow + 1);
  ExpectTerminalShowsModel();
}

// Ctrl-D and Ctrl-F copy from the previous line at the current position: with "255" before, Ctrl-F
// gives 255, two Backspaces leave 2, 0 makes 20, and Ctrl-F adds the third character, giving 205.
// Some literals are split because a hex escape would otherwise swallow the digit after it.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    testing::Values(EditCase{"plain", "", "12\r", "12"}, EditCase{"empty", "", "\r", ""},
                    EditCase{"Backspace", "", "123\x7f\r", "12"}, EditCase{"Ctrl-H", "", "123\b\b\r", "1"},
                    EditCase{"Ctrl-S", "", "123\x13\r", "12"},
                    EditCase{"Backspace on an empty line", "",
                             "\x7f\x7f"
                             "5\r",
                             "5"},
                    EditCase{"Ctrl-A", "",
                             "123\x01"
                             "4\r",
                             "4"},
                    EditCase{"an arrow is ignored whole", "", "1\x1b[A2\x1b[1;5D\r", "12"},
                    EditCase{"function keys are ignored whole", "", "1\x1bOP\x1b[15~2\r", "12"},
                    EditCase{"other controls are ignored", "", "\t1\x02\x05\x7\r", "1"},
                    EditCase{"a PC character", "", "\xC3\xA9\r", "\x82"},
                    EditCase{"a character code page 437 lacks is a ?", "", "5\xE2\x82\xAC\r", "5?"},
                    EditCase{"a broken character is one ? that Backspace removes", "", "1\xC3\x7f\xC3\r", "1?"},
                    EditCase{"Ctrl-F brings back the rest", "hello", "\x06\r", "hello"},
                    EditCase{"Ctrl-F from the current position", "hello", "ab\x06\r", "abllo"},
                    EditCase{"Ctrl-D brings back one character", "hello", "\x04\x04\r", "he"},
                    EditCase{"Ctrl-D past the previous line", "hi", "\x04\x04\x04\x04\r", "hi"},
                    EditCase{"Ctrl-F after editing", "255",
                             "\x06\x7f\x7f"
                             "0\x06\r",
                             "205"}));

TEST_F(LineReader, EscClearsTheLineOnceTheQuietTimeHasPassed) {
  // Without the pause, Esc and 7 would decode as Alt+7, a single extended key, and "abc" would
  // stay.
  terminal().Type("abc\x1b").Quiet(100ms).Type("7\r");
  EXPECT_EQ(Read(), "7");
  EXPECT_EQ(screen().Row(1), "How many tests? 7");
}

TEST_F(LineReader, TakesAtMost126CharactersAndWrapsLikeThePcScreen) {
  terminal().Type(std::string(200, 'x') + "\r");
  EXPECT_EQ(Read(), std::string(126, 'x'));
  // Of the 126 characters kept, 64 fill row 1 after the question and 62 go on row 2.
  EXPECT_EQ(screen().Row(1), "How many tests? " + std::string(64, 'x'));
  EXPECT_EQ(screen().Row(2), std::string(62, 'x'));
  ExpectTerminalShowsModel();
}

TEST_F(LineReader, BackspaceErasesAcrossTheWrap) {
  // 64 characters fill row 1 to its last column; the cursor waits at the start of row 2.
  terminal().Type(std::string(64, '1') +
                  "\x7f"
                  "2\r");
  EXPECT_EQ(Read(), std::string(63, '1') + "2");
  EXPECT_EQ(screen().Row(1), "How many tests? " + std::string(63, '1') + "2");
  EXPECT_EQ(screen().Row(2), "");
  // The first answer wrapped, so Enter put the cursor on row 3. Of these 70 characters 6 stand on
  // row 4; ten Backspaces take those and 4 from row 3, leaving 60.
  terminal().Type(std::string(70, '3') + std::string(10, '\x7f') + "\r");
  console().Write("How many tests? ");
  EXPECT_EQ(Read(), std::string(60, '3'));
  EXPECT_EQ(screen().Row(3), "How many tests? " + std::string(60, '3'));
  EXPECT_EQ(screen().Row(4), "");  // nothing is left on the second row of the answer
  ExpectTerminalShowsModel();
}

TEST_F(LineReader, BackspaceErasesAcrossTheWrapWhateverTheWindowDidMeanwhile) {
  // 70 characters: 64 to the end of row 1, 6 on row 2. Seven Backspaces take the last off row 1.
  const std::string answer = std::string(63, '1') + "2" + std::string(6, '3');
  const std::string sevenBackspaces(7, '\x7f');
  struct Trip {
    const char* what;
    std::function<void()> resize;
  };
  // Resized queues the change between the typed keys, so it happens in the middle of the read. In
  // the wider window, Backspace from the start of row 2 must return to column 80, where the row
  // wrapped, and not to column 100.
  const Trip trips[] = {
      {"wider: the row still ends where it wrapped", [&] { terminal().Resized(100, 25); }},
      {"narrower", [&] { terminal().Resized(40, 25); }},
      {"narrower, then back", [&] { terminal().Resized(40, 12).Resized(80, 25); }},
  };
  for (const Trip& trip : trips) {
    SCOPED_TRACE(trip.what);
    console().ClearScreen();
    console().Write("How many tests? ");
    terminal().Type(answer).Quiet(1ms);  // the window changes once the answer is echoed
    trip.resize();
    terminal().Type(sevenBackspaces + "\r");
    EXPECT_EQ(Read(), std::string(63, '1'));
    // Back at 80 columns, the 79 characters of row 1 are in sight whole, and the next trip starts
    // from the same size.
    terminal().ResizeWindow(80, 25);
    console().Write("");  // the console takes the size at its next operation
    EXPECT_EQ(screen().Row(1), "How many tests? " + std::string(63, '1'));
    EXPECT_EQ(screen().Row(2), "");
    ExpectTerminalShowsModel();
  }
}

TEST_F(LineReader, EachKeyIsEchoedInOneWrite) {
  terminal().Type("1").Type("2").Type("\r");
  const int before = terminal().WriteCalls();
  Read();
  // One write for each digit and one for Enter.
  EXPECT_EQ(terminal().WriteCalls(), before + 3);
}

}  // namespace
