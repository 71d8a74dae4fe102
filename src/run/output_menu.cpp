/*
 * Shows a one-line menu, waits for one of its three keys and runs the chosen output routine, again
 * and again until JobDone is true after a round.
 */
#include "run/output_menu.h"

#include "output/file_output.h"
#include "output/printer_output.h"
#include "output/screen_output.h"
#include "platform/console/console_ops.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "state/run_state.h"
#include "util/hot_key_label.h"
#include "util/key_choice.h"

namespace run {
namespace {

std::uint8_t CursorRow() { return platform::RangeChecked<std::uint8_t>(platform::WhereRow()); }

}  // namespace

void ChooseOutputUntilDone() {
  GUARD_STACK();
  do {
    platform::SetForeground(NormalColor);
    platform::WriteLn();
    // The start columns follow from the text lengths: 21 characters from column 1 put the next
    // label at 22, and its 13 characters put the last at 35. A changed wording moves the columns
    // after it.
    util::WriteHotKeyLabel(1, CursorRow(), "Output to: [S]creen, ", 13, 1, NormalColor, HighlightColor);
    util::WriteHotKeyLabel(22, CursorRow(), "[P]rinter or ", 2, 1, NormalColor, HighlightColor);
    util::WriteHotKeyLabel(35, CursorRow(), "[F]ile ?", 2, 1, NormalColor, HighlightColor);
    MenuChoice = util::ChooseKey(util::CharSetOf({'S', 'P', 'F'}), "S", true);
    switch (MenuChoice) {
      case 'S':
        output::ShowOnScreen();
        break;
      case 'P':
        output::SendToPrinter();
        break;
      case 'F':
        output::WriteToFile();
        break;
    }
  } while (!JobDone);
}

}  // namespace run
