#include "platform/printing/paper/page_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A whole number of points, half away from zero as std::round gives it, without the maths library:
// loading that library for this one sum cost every start of the program its pages.
double RoundedToWhole(double points) {
  const double whole = static_cast<double>(static_cast<long long>(points));
  const double rest = points - whole;  // exact: `whole` is `points` without its fraction
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

}  // namespace

std::optional<TextArea> WholeTestTextArea(const Sheet& sheet) {
  const double top = RoundedToWhole(sheet.topMargin);
  const double belowTop = sheet.length - top;
  const double printable = sheet.length - sheet.topMargin - sheet.bottomMargin;
  const double fitting = std::floor((printable + kLinePitch - kSpareHeight) / kTestHeight);
  const double onTheSheet = std::floor((belowTop - kSpareHeight) / kTestHeight);
  const double tests = std::min(fitting, onTheSheet);
  if (tests < 1) return std::nullopt;
  // Rounding the bottom to a whole point leaves the spare between 2.5 and 3.5 points.
  const double bottom = RoundedToWhole(belowTop - (tests * kTestHeight + kSpareHeight));
  return TextArea{static_cast<int>(top), static_cast<int>(bottom)};
}

Sheet SheetFor(const Paper& paper, int orientation) {
  if (orientation != 4 && orientation != 5) return {paper.length, paper.top, paper.bottom};
  const double sides = std::max(paper.left, paper.right);
  return {paper.width, sides, sides};
}

Sheet WithLeastMargins(Sheet sheet, std::optional<double> pageTop, std::optional<double> pageBottom) {
  if (pageTop) sheet.topMargin = std::max(sheet.topMargin, *pageTop);
  if (pageBottom) sheet.bottomMargin = std::max(sheet.bottomMargin, *pageBottom + kLinePitch);
  return sheet;
}

double PointsFromHundredthsOfMillimetre(int hundredths) { return hundredths * 72.0 / 2540.0; }

}  // namespace platform
