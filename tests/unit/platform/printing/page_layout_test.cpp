// The text area that makes each sheet hold whole tests, checked the way the print server lays text
// out: a line every 12 points from the area's top, as many lines as fit whole above its bottom.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/printing/page_layout.h"

namespace {

using platform::Sheet;
using platform::TextArea;

struct SheetCase {
  const char* name;
  Sheet sheet;  // points
  int testsPerSheet;
};

// The generic PDF printer's sheets, with its margins, and a few without any.
const SheetCase kSheets[] = {
    {"Letter", {792, 36, 36}, 20},
    {"Legal", {1008, 36, 36}, 26},
    {"A4", {842, 36, 36}, 21},
    {"A5", {595, 36, 36}, 14},
    {"A4 borderless", {842, 0, 0}, 23},
    {"A6", {420, 36, 36}, 9},
    {"A4 as hundredths of a millimetre give it", {platform::PointsFromHundredthsOfMillimetre(29704), 36, 36}, 21},
    {"A4 of a driverless printer", {platform::PointsFromHundredthsOfMillimetre(29700), 14.17, 14.17}, 22},
};

TEST(PageLayoutTest, EachSheetHoldsWholeTestsAndItsLinesOfGroupsStayInsideItsMargins) {
  for (const SheetCase& sheetCase : kSheets) {
    SCOPED_TRACE(sheetCase.name);
    const Sheet& sheet = sheetCase.sheet;
    const std::optional<TextArea> area = platform::WholeTestTextArea(sheet);
    ASSERT_TRUE(area.has_value());
    // The server's own sums, off by a little in either direction, give the same lines.
    for (const double error : {-0.4, 0.0, 0.4}) {
      const double height = sheet.length + error - area->top - area->bottom;
      const int lines = static_cast<int>(std::floor(height / platform::kLinePitch));
      EXPECT_EQ(lines, 3 * sheetCase.testsPerSheet) << "error " << error;
    }
    EXPECT_GE(area->top, std::floor(sheet.topMargin));
    EXPECT_GE(area->bottom, 0);
    // The last line of groups on a sheet ends above the bottom margin; only the empty line after it may not.
    const double lastGroupsEnd = area->top + platform::kLinePitch * (3 * sheetCase.testsPerSheet - 1);
    EXPECT_LE(lastGroupsEnd, sheet.length - sheet.bottomMargin);
  }
}

TEST(PageLayoutTest, ASheetTooSmallForOneTestIsLeftAsTheServerLaysItOut) {
  EXPECT_FALSE(platform::WholeTestTextArea({80, 36, 36}).has_value());  // 8 points between the margins
  EXPECT_TRUE(platform::WholeTestTextArea({100, 36, 36}).has_value());  // 28: two lines of groups
  EXPECT_FALSE(platform::WholeTestTextArea({36, 0, 0}).has_value());
  EXPECT_TRUE(platform::WholeTestTextArea({40, 0, 0}).has_value());
}

}  // namespace
