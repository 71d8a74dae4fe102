// Paper names as `lp` and the print server read them, through the printing library's own tables.

#include "platform/printing/paper/paper_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::PaperName;

TEST(PaperNamesTest, EveryKindOfNameGivesItsExactSize) {
  const platform::CupsLibrary* cups = platform::LoadCupsLibrary();
  if (cups == nullptr) GTEST_SKIP() << "the printing library is not installed";
  // Sizes are in hundredths of a millimetre, so 210 x 297 mm is 21000 x 29700. A custom size
  // without a unit is in points: 288 / 72 * 2540 = 10160 and 432 / 72 * 2540 = 15240. A borderless
  // suffix in either spelling leaves the name and size as they are and only sets the flag.
  const struct {
    const char* name;
    PaperName paper;
  } cases[] = {
      {"Letter", {"na_letter_8.5x11in", 21590, 27940, false}},
      {"A4", {"iso_a4_210x297mm", 21000, 29700, false}},
      {"A6", {"iso_a6_105x148mm", 10500, 14800, false}},
      {"Legal", {"na_legal_8.5x14in", 21590, 35560, false}},
      {"B5", {"jis_b5_182x257mm", 18200, 25700, false}},  // the PPD's B5 is JIS's
      {"na_letter_8.5x11in", {"na_letter_8.5x11in", 21590, 27940, false}},
      {"jis_b6_128x182mm", {"jis_b6_128x182mm", 12800, 18200, false}},
      {"iso-a5", {"iso_a5_148x210mm", 14800, 21000, false}},
      {"na-letter", {"na_letter_8.5x11in", 21590, 27940, false}},
      {"A4.Fullbleed", {"iso_a4_210x297mm", 21000, 29700, true}},
      {"iso_a4_210x297mm_borderless", {"iso_a4_210x297mm", 21000, 29700, true}},
      {"iso_a6_105x148mm.Fullbleed", {"iso_a6_105x148mm", 10500, 14800, true}},
      {"Custom.100x150mm", {"", 10000, 15000, false}},
      {"Custom.5x13in", {"", 12700, 33020, false}},
      {"Custom.288x432", {"", 10160, 15240, false}},  // points
      {"custom_card_69x95mm", {"custom_card_69x95mm", 6900, 9500, false}},
  };
  for (const auto& [name, paper] : cases) {
    SCOPED_TRACE(name);
    const std::optional<PaperName> found = platform::PaperByName(*cups, name);
    ASSERT_TRUE(found.has_value());
    // The sizes given as Custom. have an empty pwg in the table, which means that their name is
    // not compared; width, length and borderless still are.
    if (!paper.pwg.empty()) {
      EXPECT_EQ(found->pwg, paper.pwg);
    }
    EXPECT_EQ(found->width, paper.width);
    EXPECT_EQ(found->length, paper.length);
    EXPECT_EQ(found->borderless, paper.borderless);
  }
}

TEST(PaperNamesTest, ANameNoTableHasIsNoPaper) {
  const platform::CupsLibrary* cups = platform::LoadCupsLibrary();
  if (cups == nullptr) GTEST_SKIP() << "the printing library is not installed";
  // A suffix or prefix with nothing left beside it names no paper. The lower-case "letter" fails
  // although "Letter" and "na-letter" are found, so a lookup must not start ignoring case.
  for (const char* name : {"", "no-such-paper", ".Fullbleed", "_borderless", "Custom.", "letter"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(platform::PaperByName(*cups, name).has_value());
  }
}

}  // namespace
