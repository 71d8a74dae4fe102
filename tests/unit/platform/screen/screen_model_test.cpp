// The screen model's size when a window of another size comes: the window's, but never less than the
// columns and rows its cursor has reached since the last clear.

#include "platform/screen/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using platform::ScreenModel;

void Write(ScreenModel& model, std::string_view text) {
  for (const char character : text) {
    if (character == '\n') {
      model.CarriageReturn();
      model.LineFeed();
    } else {
      model.Put(static_cast<std::uint8_t>(character));
    }
  }
}

struct FitCase {
  const char* what;
  std::function<void(ScreenModel&)> write;  // on a cleared 80 x 25 screen
  int windowColumns;
  int windowRows;
  int columns;  // the screen's size after it
  int rows;
};

TEST(ScreenModelFit, TakesTheWindowsSizeButKeepsWhatTheCursorReached) {
  const FitCase cases[] = {
      {"nothing written: the window's size", [](ScreenModel&) {}, 40, 10, 40, 10},
      {"a larger window", [](ScreenModel& m) { Write(m, "text"); }, 100, 30, 100, 30},
      {"the text and the cursor after it", [](ScreenModel& m) { Write(m, "12345\n\n67"); }, 3, 2, 6, 3},
      {"a row that wrapped reached the last column", [](ScreenModel& m) { Write(m, std::string(81, 'x')); }, 40, 10, 80,
       10},
      {"a blank written counts", [](ScreenModel& m) { Write(m, "a   "); }, 1, 1, 5, 1},
      {"a go-to counts", [](ScreenModel& m) { m.GoTo(60, 20); }, 40, 10, 60, 20},
      {"a scroll reached the bottom row", [](ScreenModel& m) { Write(m, std::string(25, '\n')); }, 80, 10, 80, 25},
      {"a clear forgets what was reached",
       [](ScreenModel& m) {
         Write(m, std::string(30, '\n'));
         m.ClearTo(80, 25);
       },
       20, 5, 20, 5},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenModel model(80, 25);
    c.write(model);
    model.FitTo(c.windowColumns, c.windowRows);
    EXPECT_EQ(model.Columns(), c.columns);
    EXPECT_EQ(model.Rows(), c.rows);
  }
}

TEST(ScreenModelFit, KeepsEveryCellAndTheCursorThroughAnySizes) {
  ScreenModel model(80, 25);
  Write(model, "first row\n");
  model.SetColour(14);
  model.GoTo(70, 12);
  Write(model, "right edge");  // to column 79, the cursor in 80
  model.GoTo(5, 20);
  for (const auto& [columns, rows] : {std::pair{10, 5}, {200, 100}, {1, 1}, {80, 25}}) {
    model.FitTo(columns, rows);
  }
  ASSERT_EQ(model.Columns(), 80);
  ASSERT_EQ(model.Rows(), 25);
  EXPECT_EQ(model.Cursor(), (platform::Position{5, 20}));
  EXPECT_EQ(model.At(1, 1), (platform::Cell{'f', 7}));
  EXPECT_EQ(model.At(79, 12), (platform::Cell{'e', 14}));
  EXPECT_EQ(model.At(80, 12).character, ' ');
  // The screen wraps and scrolls at its size again.
  model.GoTo(80, 25);
  EXPECT_TRUE(model.Put('!'));
  EXPECT_EQ(model.At(80, 24).character, '!');
  EXPECT_EQ(model.At(79, 11), (platform::Cell{'e', 14}));
}

}  // namespace
