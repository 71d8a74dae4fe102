#include "output/screen_output.h"

#include <algorithm>
#include <string_view>

#include "compose/test_composer.h"
#include "output/output_state.h"
#include "platform/console/console_ops.h"
#include "platform/keyboard/key.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"
#include "state/run_state.h"
#include "util/key_choice.h"

namespace output {
namespace {

constexpr int kMostTestsPerPage = 7;  // three rows each: the page fills rows 1 to 21, the pause row 22
constexpr int kTestLineLength = 29;
constexpr std::string_view kPausePrompt = "Press SPACE for more tests, ESC to cancel. . . ";
constexpr char kEsc = static_cast<char>(platform::keys::kEsc);

// The rows a text written from column 1 moves the cursor down by, once it is ended there: a character
// in the last column sends the cursor on to the next row at once.
int RowsTaken(int length, int columns) { return length / columns + 1; }

// As many tests as the window shows with the pause below them, so that no test scrolls away before
// its pause: seven on 25 rows and more, at least one.
int TestsPerPage() {
  GUARD_STACK();
  const int columns = platform::WindowColumns();
  const int rowsPerTest = 2 * RowsTaken(kTestLineLength, columns) + 1;
  const int pauseRows = RowsTaken(static_cast<int>(kPausePrompt.size()), columns);
  return std::clamp((platform::WindowRows() - pauseRows) / rowsPerTest, 1, kMostTestsPerPage);
}

}  // namespace

void ShowOnScreen() {
  GUARD_STACK();
  platform::SetForeground(run::NormalColor);
  platform::ClearScreen();
  int testsPerPage = TestsPerPage();
  int testsOnPage = 0;
  TestNumber = 0;
  do {
    ++TestNumber;
    ++testsOnPage;
    compose::ComposeTest();
    platform::WriteLn(compose::TestBlock);
    if (testsOnPage == testsPerPage && TestNumber < run::TestCount) {
      platform::Write(kPausePrompt);
      run::PageKey = util::ChooseKey(util::CharSetOf({' ', platform::keys::kEsc}), "", false);
      if (run::PageKey == ' ') {
        platform::ClearScreen();
        testsPerPage = TestsPerPage();  // the window may have changed meanwhile
        testsOnPage = 0;
      } else {
        platform::GoTo(1, platform::WhereRow());
        platform::ClearToEndOfLine();
        platform::WriteLn("*** Cancelled! ***");
      }
    }
  } while (TestNumber != run::TestCount && run::PageKey != kEsc);
  run::JobDone = true;
}

}  // namespace output
