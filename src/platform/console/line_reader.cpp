#include "platform/console/line_reader.h"

#include <array>

#include "platform/base/io_result.h"
#include "platform/keyboard/key.h"

namespace platform {
namespace {

void EndEcho(Console& console) { console.EndStatement(); }

// The column each character of the line was echoed in. A line that wrapped did so at the screen's
// width then, and the screen widens with its window.
using EchoColumns = std::array<int, kLineCapacity>;

void Add(Console& console, InputLine& line, EchoColumns& columns, char character) {
  if (line.Length() == InputLine::MaxLength()) return;
  columns[line.Length()] = console.WhereColumn();
  line.Append(character);
  console.Write(std::string_view(&character, 1));
}

// Takes the last character off the line and the screen, the cursor back on its place. A line that
// wrapped has that character on the row above when the cursor stands in column 1.
void EraseLast(Console& console, InputLine& line, const EchoColumns& columns) {
  line.Truncate(line.Length() - 1);
  if (console.WhereColumn() > 1) {
    console.Write("\b \b");
    return;
  }
  const int row = console.WhereRow() - 1;
  if (row < 1) return;
  const int column = columns[line.Length()];
  console.GoTo(column, row);
  console.Write(" ");
  console.GoTo(column, row);
}

}  // namespace

InputLine ReadLine(Console& console) {
  InputLine& previous = console.PreviousLine();
  InputLine line;
  EchoColumns columns{};
  while (!IoErrorPending()) {
    const std::uint8_t key = console.ReadKey();
    switch (key) {
      case 0:
        console.ReadKey();  // the scan code of an extended key, ignored with it
        break;
      case keys::kBackspace:
      case keys::kCtrlS:
        if (line.Empty()) break;
        EraseLast(console, line, columns);
        EndEcho(console);
        break;
      case keys::kEsc:
      case keys::kCtrlA:
        while (!line.Empty()) EraseLast(console, line, columns);
        EndEcho(console);
        break;
      case keys::kCtrlD:
        if (line.Length() < previous.Length()) Add(console, line, columns, previous[line.Length()]);
        EndEcho(console);
        break;
      case keys::kCtrlF:
        while (line.Length() < previous.Length()) Add(console, line, columns, previous[line.Length()]);
        EndEcho(console);
        break;
      case keys::kEnter:
        console.Write("\r\n");
        EndEcho(console);
        previous = line;
        return line;
      default:
        if (key < keys::kSpace) break;
        Add(console, line, columns, static_cast<char>(key));
        EndEcho(console);
    }
  }
  return line;
}

}  // namespace platform
