/*
 * Brings a test to the output menu and checks it there: StartAtMenu types the count and waits on
 * the check MenuWaitsOn builds, while MenuLooksRight compares looks only, once the menu stands.
 */
#include "output_menu.h"

#include <string>

#include "program_under_test.h"
#include "support/keys.h"

namespace e2e {

using test_support::PtySession;
using test_support::VtermScreen;

PtySession::ScreenCheck MenuWaitsOn(int row) {
  // The row is captured by value, as the check runs after this call has returned.
  return [row](const VtermScreen& screen) {
    // On 80 columns, the 37 cells from column 44 on.
    const int rest = screen.Columns() - kMenuDefaultColumn;
    return screen.Text(1, row, kMenuDefaultColumn) == std::string(kMenu) + "S" &&
           screen.Text(kMenuDefaultColumn + 1, row, rest) == std::string(rest, ' ') &&
           screen.CursorColumn() == kMenuDefaultColumn && screen.CursorRow() == row;
  };
}

testing::AssertionResult MenuLooksRight(const VtermScreen& screen, int row) {
  constexpr int kLetterColumns[] = {13, 23, 36};  // S, P and F inside their brackets
  int from = 1;
  // Normal runs 1-12, 14-22 and 24-35, each followed by its highlighted letter; the first mismatch
  // is returned.
  for (const int letter : kLetterColumns) {
    if (auto before = CellsLook(screen, from, row, letter - from, kNormalLook); !before) return before;
    if (auto hotKey = CellsLook(screen, letter, row, 1, kHighlightLook); !hotKey) return hotKey;
    from = letter + 1;
  }
  // Columns 37 to 43, seven cells, the default included.
  return CellsLook(screen, from, row, kMenuDefaultColumn + 1 - from, kNormalLook);
}

testing::AssertionResult StartAtMenu(PtySession& session, int count) {
  if (auto prompt = StartAtFirstPrompt(session); !prompt) return prompt;
  session.Type(std::to_string(count));
  session.Type(test_support::keys::kEnter);
  return session.WaitUntil("the output menu on row 5", MenuWaitsOn(5));
}

}  // namespace e2e
