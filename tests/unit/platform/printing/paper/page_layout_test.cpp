// The text area that makes each sheet hold whole tests, checked the way the print server lays text
// out: a line every 12 points from the area's top, as many lines as fit whole above its bottom.

#include "platform/printing/paper/page_layout.h"

#include <gtest/gtest.h>

#include <cmath>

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

namespace {

TEST(PageLayoutTest, LandscapeRunsTheTextAlongTheLongSideBetweenTheSideMargins) {
  const platform::Paper a6{297.6, 419.5, 36, 30, 18, 12};
  const struct {
    int orientation;
    Sheet sheet;
  } cases[] = {{3, {419.5, 36, 30}}, {6, {419.5, 36, 30}}, {4, {297.6, 18, 18}}, {5, {297.6, 18, 18}}};
  for (const auto& [orientation, expected] : cases) {
    const Sheet sheet = platform::SheetFor(a6, orientation);
    EXPECT_DOUBLE_EQ(sheet.length, expected.length) << orientation;
    EXPECT_DOUBLE_EQ(sheet.topMargin, expected.topMargin) << orientation;
    EXPECT_DOUBLE_EQ(sheet.bottomMargin, expected.bottomMargin) << orientation;
  }
}

TEST(PageLayoutTest, MarginsTheUserSetAreTheLeastTheTextAreaGets) {
  const Sheet a4{842, 36, 36};
  for (const double userTop : {10.0, 36.0, 72.0, 100.5}) {
    for (const double userBottom : {0.0, 36.0, 50.0, 144.0}) {
      const std::optional<TextArea> area =
          platform::WholeTestTextArea(platform::WithLeastMargins(a4, userTop, userBottom));
      ASSERT_TRUE(area.has_value());
      EXPECT_GE(area->top, std::floor(userTop)) << userTop << " " << userBottom;
      EXPECT_GE(area->top, 36);
      EXPECT_GE(area->bottom, userBottom) << userTop << " " << userBottom;
    }
  }
  const Sheet untouched = platform::WithLeastMargins(a4, std::nullopt, std::nullopt);
  EXPECT_EQ(platform::WholeTestTextArea(untouched)->bottom, platform::WholeTestTextArea(a4)->bottom);
}

}  // namespace
