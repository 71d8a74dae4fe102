/*
 * Fits whole tests between a sheet's margins, in points, and converts the server's sizes to
 * points.
 */
#include "platform/printing/page_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::optional<TextArea> WholeTestTextArea(const Sheet& sheet) {
  const double top = std::round(sheet.topMargin);
  const double belowTop = sheet.length - top;
  const double printable = sheet.length - sheet.topMargin - sheet.bottomMargin;
  const double fitting = std::floor((printable + kLinePitch - kSpareHeight) / kTestHeight);
  // With a bottom margin under 12 points, the extra line allowed above could pass the sheet's end.
  const double onTheSheet = std::floor((belowTop - kSpareHeight) / kTestHeight);
  const double tests = std::min(fitting, onTheSheet);
  // Length 842 with margins of 18 gives 22 tests and a bottom of 824 - 795 = 29.
  if (tests < 1) return std::nullopt;
  // Rounding the bottom to a whole point leaves the spare between 2.5 and 3.5 points.
  const double bottom = std::round(belowTop - (tests * kTestHeight + kSpareHeight));
  return TextArea{static_cast<int>(top), static_cast<int>(bottom)};
}

double PointsFromHundredthsOfMillimetre(int hundredths) { return hundredths * 72.0 / 2540.0; }

}  // namespace platform
