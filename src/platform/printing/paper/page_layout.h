#pragma once
// How a printed sheet is laid out. The print server sets plain text at 6 lines an inch (12 pt a line)
// from the top of the text area, and starts a new sheet when the next line would not fit above its
// bottom. A test is three lines (two of groups, then an empty one), so the text area is made a whole
// number of tests high: its top stays at the sheet's own top margin, and the bottom margin takes up
// what is left, so that no test is split across sheets.

#include <optional>

namespace platform {

inline constexpr double kLinePitch = 12.0;             // points: 6 lines an inch
inline constexpr double kTestHeight = 3 * kLinePitch;  // two lines of groups and an empty line
// Points the text area has beyond its tests, so that the server's own rounding never loses a line.
inline constexpr double kSpareHeight = 3.0;

// The sheet, in points: its length and its top and bottom margins.
struct Sheet {
  double length = 0;
  double topMargin = 0;
  double bottomMargin = 0;
};

// A paper as the print server gives it, in points: its size and the margins its printer cannot print on.
struct Paper {
  double width = 0;
  double length = 0;
  double top = 0;
  double bottom = 0;
  double left = 0;
  double right = 0;
};

// The sheet that text runs down on `paper` printed in `orientation` (the job's orientation-requested:
// 4 and 5 turn the text to run along the paper's long side, which keeps it clear of both side margins).
Sheet SheetFor(const Paper& paper, int orientation);

// The sheet with margins no smaller than a page-top and page-bottom the user or the administrator set
// (points; none where they set none). Their bottom margin holds even the empty line that ends a test.
Sheet WithLeastMargins(Sheet sheet, std::optional<double> pageTop, std::optional<double> pageBottom);

// The text area as the job options page-top and page-bottom give it: its margins, in whole points
// (the options are integers).
struct TextArea {
  int top = 0;
  int bottom = 0;
};

// The text area that holds a whole number of tests on the sheet; none for a sheet that holds no test.
// The empty line that ends the last test on a sheet prints nothing, so it may reach into the bottom
// margin; the lines of groups always stay inside the margins.
std::optional<TextArea> WholeTestTextArea(const Sheet& sheet);

// The points in `hundredths` of a millimetre, as the print server gives sizes.
double PointsFromHundredthsOfMillimetre(int hundredths);

}  // namespace platform
