#include "platform/console/line_reader.h"

#include "platform/base/io_result.h"
#include "platform/keyboard/key.h"

namespace platform {
namespace {

void EndEcho(Console& console) { console.EndStatement(); }

// Blanks the character before the cursor and steps back onto it. A line that wrapped has its last
// character at the end of the row above when the cursor stands in column 1.
void EraseCharacterBeforeCursor(Console& console) {
  if (console.WhereColumn() > 1) {
    console.Write("\b \b");
    return;
  }
  const int row = console.WhereRow() - 1;
  if (row < 1) return;
  const int lastColumn = console.Screen().Columns();
  console.GoTo(lastColumn, row);
  console.Write(" ");
  console.GoTo(lastColumn, row);
}

void Add(Console& console, InputLine& line, char character) {
  if (line.Length() == InputLine::MaxLength()) return;
  line.Append(character);
  console.Write(std::string_view(&character, 1));
}

}  // namespace

InputLine ReadLine(Console& console) {
  InputLine& previous = console.PreviousLine();
  InputLine line;
  while (!IoErrorPending()) {
    const std::uint8_t key = console.ReadKey();
    switch (key) {
      case 0:
        console.ReadKey();  // the scan code of an extended key, ignored with it
        break;
      case keys::kBackspace:
      case keys::kCtrlS:
        if (line.Empty()) break;
        line.Truncate(line.Length() - 1);
        EraseCharacterBeforeCursor(console);
        EndEcho(console);
        break;
      case keys::kEsc:
      case keys::kCtrlA:
        while (!line.Empty()) {
          line.Truncate(line.Length() - 1);
          EraseCharacterBeforeCursor(console);
        }
        EndEcho(console);
        break;
      case keys::kCtrlD:
        if (line.Length() < previous.Length()) Add(console, line, previous[line.Length()]);
        EndEcho(console);
        break;
      case keys::kCtrlF:
        while (line.Length() < previous.Length()) Add(console, line, previous[line.Length()]);
        EndEcho(console);
        break;
      case keys::kEnter:
        console.Write("\r\n");
        EndEcho(console);
        previous = line;
        return line;
      default:
        if (key < keys::kSpace) break;
        Add(console, line, static_cast<char>(key));
        EndEcho(console);
    }
  }
  return line;
}

}  // namespace platform
