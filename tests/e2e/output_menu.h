#pragma once
// The output menu the program shows once the count is accepted, the texts of the three ways out of it,
// and how a test gets there.

#include <string_view>

#include "screen_checks.h"
#include "support/pty_session.h"

namespace e2e {

inline constexpr std::string_view kMenu = "Output to: [S]creen, [P]rinter or [F]ile ?";
inline constexpr int kMenuDefaultColumn = 43;  // the default "S" stands after the menu, the cursor on it

inline constexpr std::string_view kPagePause = "Press SPACE for more tests, ESC to cancel. . . ";  // on row 22
inline constexpr std::string_view kCancelled = "*** Cancelled! ***";
inline constexpr std::string_view kWritingToFile = "Writing to file NUMBERS.TXT. . .";
// Where a file or printer job counts its tests: below the menu, an empty row, the job's own row and an
// empty row.
inline constexpr int kProgressRow = 9;
inline constexpr std::string_view kCannotWrite = "Cannot write file - Check for Read-Only file, Hidden file";
inline constexpr std::string_view kCannotWriteGoesOn = "                    or Write-Protected Disk.";
inline constexpr std::string_view kPrinterNotReady = "Printer not ready - Check printer and retry.";

// PC light cyan and yellow as the terminal shows them.
inline const Look kNormalLook{14, std::nullopt};
inline const Look kHighlightLook{11, std::nullopt};

// The menu stands on `row` with its default after it and nothing more, the cursor on the default.
test_support::PtySession::ScreenCheck MenuWaitsOn(int row);

// The menu's colours on `row`: only the three choice letters highlighted, the rest and the default normal.
testing::AssertionResult MenuLooksRight(const test_support::VtermScreen& screen, int row);

// Starts the program, answers the count prompt with `count` and waits for the menu on row 5.
testing::AssertionResult StartAtMenu(test_support::PtySession& session, int count);

}  // namespace e2e
