// The console's edited line read under any typing: the input chooses the video mode, the window, and
// a script of reads (their bytes, and quiet times after them). Lines are read until the script runs
// out. The lines must be what the editing keys make of the keys typed, the screen must show each
// answer after its prompt, and the terminal must show exactly the console's model.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/io_result.h"
#include "platform/console/console.h"
#include "platform/console/line_reader.h"
#include "platform/keyboard/key.h"
#include "platform/keyboard/key_decoder.h"
#include "platform/screen/code_page_437.h"
#include "support/fake_terminal.h"
#include "support/fuzz_check.h"
#include "support/terminal_shows_model.h"
#include "support/unreached_ends.h"

namespace {

using namespace std::chrono_literals;
using platform::Key;

constexpr std::string_view kPrompt = "How many tests? ";

// The keys the console will decode from the script, worked out by a decoder of its own: a quiet time
// of at least the sequence timeout settles what is held; the end of the script settles it too.
class ExpectedKeys {
 public:
  explicit ExpectedKeys(const platform::CodePage437& charset) : decoder_(charset) {}
  void Typed(std::string_view bytes) {
    decoder_.Push({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
  void Quiet(std::chrono::milliseconds duration) {
    if (decoder_.NeedsMore() && duration >= platform::KeyDecoder::kSequenceTimeout) decoder_.Timeout();
  }
  std::vector<Key> AtTheEnd() {
    decoder_.Timeout();
    std::vector<Key> keys;
    while (const auto key = decoder_.Next()) keys.push_back(*key);
    return keys;
  }

 private:
  platform::KeyDecoder decoder_;
};

struct ExpectedLine {
  std::string text;
  std::size_t longest = 0;  // the most characters the line held while it was edited
};

// The line editor's rules, applied to keys: only lines ended by Enter are ever returned.
std::vector<ExpectedLine> EditedLines(const std::vector<Key>& keys) {
  std::vector<ExpectedLine> lines;
  std::string previous;
  ExpectedLine line;
  const auto add = [&line](char c) {
    if (line.text.size() == platform::kLineCapacity) return;
    line.text += c;
    line.longest = std::max(line.longest, line.text.size());
  };
  for (const Key key : keys) {
    if (key.IsExtended()) continue;
    switch (key.character) {
      case platform::keys::kBackspace:
      case platform::keys::kCtrlS:
        if (!line.text.empty()) line.text.pop_back();
        break;
      case platform::keys::kEsc:
      case platform::keys::kCtrlA:
        line.text.clear();
        break;
      case platform::keys::kCtrlD:
        if (line.text.size() < previous.size()) add(previous[line.text.size()]);
        break;
      case platform::keys::kCtrlF:
        while (line.text.size() < previous.size()) add(previous[line.text.size()]);
        break;
      case platform::keys::kEnter:
        previous = line.text;
        lines.push_back(line);
        line = {};
        break;
      default:
        if (key.character >= platform::keys::kSpace) add(static_cast<char>(key.character));
    }
  }
  return lines;
}

// Where the console's cursor is, counted in cells from the top left (from 0).
int LinearCursor(const platform::ScreenModel& model) {
  return (model.Cursor().row - 1) * model.Columns() + (model.Cursor().column - 1);
}

// The prompt, then the answer, then blanks where erased characters stood, all from the cell where the
// prompt began; cells that scrolled off the top are not looked at.
void CheckAnswerShown(const platform::ScreenModel& model, int answerStart, const ExpectedLine& line,
                      std::string_view answer) {
  const int columns = model.Columns();
  const int cells = columns * model.Rows();
  if (answerStart + static_cast<int>(line.longest) >= cells) return;  // the screen scrolled while editing
  // Enter goes to column 1 of the row after the answer, which scrolls on the bottom row.
  const int afterEnter = ((answerStart + static_cast<int>(answer.size())) / columns + 1) * columns;
  const int scrolled = afterEnter - LinearCursor(model);
  FUZZ_CHECK(scrolled == 0 || scrolled == columns);

  std::string expected(kPrompt);
  expected += answer;
  expected.append(line.longest - answer.size(), ' ');
  const int first = answerStart - static_cast<int>(kPrompt.size()) - scrolled;
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    const int cell = first + i;
    if (cell < 0) continue;
    FUZZ_CHECK(model.At(cell % columns + 1, cell / columns + 1).character == static_cast<std::uint8_t>(expected[i]));
  }
}

void AskAgain(platform::Console& console) {
  console.Write(kPrompt);
  FUZZ_CHECK(console.EndStatement() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::CodePage437 charset("UTF-8");
  FuzzedDataProvider input(data, size);
  const std::uint8_t mode = input.ConsumeBool() ? platform::kMonochromeMode : platform::kColourMode;
  const int columns = input.ConsumeIntegralInRange(1, 160);
  const int rows = input.ConsumeIntegralInRange(1, 60);

  test_support::FakeTerminal terminal(columns, rows);
  ExpectedKeys expectedKeys(charset);
  while (input.remaining_bytes() > 0) {
    const std::string bytes = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(1, 32));
    terminal.Type(bytes);
    expectedKeys.Typed(bytes);
    // Quiet times shorter than, equal to and longer than the sequence timeout.
    static constexpr std::chrono::milliseconds kQuietTimes[] = {0ms, 10ms, 30ms, 100ms};
    const std::chrono::milliseconds quiet = input.PickValueInArray(kQuietTimes);
    if (quiet > 0ms) {
      terminal.Quiet(quiet);
      expectedKeys.Quiet(quiet);
    }
  }
  const std::vector<ExpectedLine> expectedLines = EditedLines(expectedKeys.AtTheEnd());

  platform::Console console(terminal, mode, platform::Ecma48Sequences(), "UTF-8", fuzz_support::kUnreachedEnds);
  console.ClearScreen();
  AskAgain(console);
  std::size_t linesRead = 0;
  for (;;) {
    const int answerStart = LinearCursor(console.Screen());
    platform::InputLine line;
    try {
      line = platform::ReadLine(console);
    } catch (const test_support::OutOfInput&) {
      break;
    }
    FUZZ_CHECK(line.Length() <= platform::kLineCapacity);
    for (const char c : line.View()) FUZZ_CHECK(static_cast<std::uint8_t>(c) >= 32);
    FUZZ_CHECK(linesRead < expectedLines.size());
    FUZZ_CHECK(line.View() == expectedLines[linesRead].text);
    FUZZ_CHECK(console.WhereColumn() == 1);
    CheckAnswerShown(console.Screen(), answerStart, expectedLines[linesRead], line.View());
    // The line end of Enter is sent with the next frame; the next key wait would send it too.
    console.BringUpToDate();
    fuzz_support::CheckTerminalShowsModel(console, terminal);
    ++linesRead;
    AskAgain(console);
  }
  FUZZ_CHECK(linesRead == expectedLines.size());
  // Every key was echoed before the console waited for the next one.
  fuzz_support::CheckTerminalShowsModel(console, terminal);
  FUZZ_CHECK(!platform::IoErrorPending());
  return 0;
}
