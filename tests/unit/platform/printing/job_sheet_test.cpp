// The paper a job's layout is worked out for, in the order the README gives, on a destination whose
// defaults and papers the test sets: the printing library itself, names and tables included, but for
// the calls that ask the server about the destination, which answer from the test's own table.

#include "platform/printing/job_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printing/job_options.h"
#include "platform/printing/paper/system_paper.h"
#include "platform/printing/server/cups_library.h"
#include "support/temp_folder.h"

namespace {

using platform::CupsLibrary;

// What the test's destination has: a default media-col (A4 with 5 mm margins) or none, and a
// media-default or none. It prints A4, A5, A6 and Letter with half an inch at the top and the bottom
// and a quarter at the sides, or without margins where asked, and where it takes custom sizes, those
// from 1 x 1 inch to 300 x 500 mm, with its default paper's margins.
bool hasMediaCol = false;
const char* mediaDefault = nullptr;
bool takesCustomSizes = false;
ipp_t* defaults = nullptr;

struct Known {
  const char* name;
  int width, length;
};
constexpr Known kPapers[] = {{"iso_a4_210x297mm", 20990, 29704},
                             {"iso_a5_148x210mm", 14817, 20990},
                             {"iso_a6_105x148mm", 10478, 14817},
                             {"na_letter_8.5x11in", 21590, 27940}};
constexpr int kHalfInch = 1270;
constexpr int kQuarterInch = 635;

int DestinationsInfo = 0;
cups_dinfo_t* CopyDestInfo(http_t*, cups_dest_t*) { return reinterpret_cast<cups_dinfo_t*>(&DestinationsInfo); }
void FreeDestInfo(cups_dinfo_t*) {}

ipp_attribute_t* FindDestDefault(http_t*, cups_dest_t*, cups_dinfo_t*, const char* option) {
  const std::string name = std::string(option) + "-default";
  if (name == "media-col-default" && !hasMediaCol) return nullptr;
  if (name == "media-default" && mediaDefault == nullptr) return nullptr;
  return ippFindAttribute(defaults, name.c_str(), IPP_TAG_ZERO);
}

void Fill(cups_size_t* size, const char* name, int width, int length, unsigned flags) {
  *size = {};
  std::strcpy(size->media, name);
  size->width = width;
  size->length = length;
  const bool borderless = (flags & CUPS_MEDIA_FLAGS_BORDERLESS) != 0;
  size->top = size->bottom = borderless ? 0 : kHalfInch;
  size->left = size->right = borderless ? 0 : kQuarterInch;
}

// As the library does, a name it does not have gives the nearest paper it has: the smallest.
int MediaByName(http_t*, cups_dest_t*, cups_dinfo_t*, const char* name, unsigned flags, cups_size_t* size) {
  for (const Known& known : kPapers) {
    if (std::strcmp(name, known.name) == 0) {
      Fill(size, known.name, known.width, known.length, flags);
      return 1;
    }
  }
  Fill(size, "iso_a6_105x148mm", 10478, 14817, flags);
  return 1;
}

int MediaBySize(http_t*, cups_dest_t*, cups_dinfo_t*, int width, int length, unsigned flags, cups_size_t* size) {
  for (const Known& known : kPapers) {
    if (std::abs(known.width - width) < 100 && std::abs(known.length - length) < 100) {
      Fill(size, known.name, known.width, known.length, flags);
      return 1;
    }
  }
  Fill(size, "iso_a6_105x148mm", 10478, 14817, flags);  // the nearest, again
  return 1;
}

ipp_t* supported = nullptr;
ipp_attribute_t* FindDestSupported(http_t*, cups_dest_t*, cups_dinfo_t*, const char* option) {
  if (!takesCustomSizes || std::strcmp(option, "media") != 0) return nullptr;
  return ippFindAttribute(supported, "media-supported", IPP_TAG_ZERO);
}

// The sheet's length and top margin, in points.
struct Expected {
  double length;
  double top;
};

class JobSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    const CupsLibrary* loaded = platform::LoadCupsLibrary();
    if (loaded == nullptr) GTEST_SKIP() << "the printing library is not installed";
    cups_ = *loaded;
    cups_.copyDestInfo = CopyDestInfo;
    cups_.freeDestInfo = FreeDestInfo;
    cups_.findDestDefault = FindDestDefault;
    cups_.mediaByName = MediaByName;
    cups_.mediaBySize = MediaBySize;
    cups_.findDestSupported = FindDestSupported;
    supported = ippNew();
    const char* const media[] = {"iso_a4_210x297mm", "na_letter_8.5x11in", "custom_min_1x1in", "custom_max_300x500mm"};
    ippAddStrings(supported, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-supported", 4, nullptr, media);
    hasMediaCol = false;
    mediaDefault = nullptr;
    takesCustomSizes = false;
    defaults = ippNew();
    ipp_t* col = ippNew();
    ipp_t* size = ippNew();
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", 21000);
    ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension", 29700);
    ippAddCollection(col, IPP_TAG_ZERO, "media-size", size);
    for (const char* margin : {"media-top-margin", "media-bottom-margin", "media-left-margin", "media-right-margin"}) {
      ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, margin, 500);
    }
    ippAddCollection(defaults, IPP_TAG_PRINTER, "media-col-default", col);
    ippDelete(size);
    ippDelete(col);
    unsetenv("PAPERSIZE");
  }
  void TearDown() override {
    ippDelete(defaults);
    defaults = nullptr;
    ippDelete(supported);
    supported = nullptr;
    unsetenv("PAPERSIZE");
  }
  void MediaDefault(const char* name) {
    mediaDefault = name;
    ippAddString(defaults, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, name);
  }
  void DestinationDefault(const char* name, int value) {
    ippAddInteger(defaults, IPP_TAG_PRINTER, IPP_TAG_ENUM, (std::string(name) + "-default").c_str(), value);
  }
  // The sheet for a job with these options (as lpoptions gives them with the destination).
  std::optional<platform::Sheet> Sheet(const std::vector<std::pair<const char*, const char*>>& options = {}) {
    cups_dest_t destination{};
    for (const auto& [name, value] : options) {
      destination.num_options = cupsAddOption(name, value, destination.num_options, &destination.options);
    }
    std::optional<platform::Sheet> sheet;
    {
      const platform::JobOptions jobOptions(cups_, destination);
      sheet = platform::JobSheet(cups_, nullptr, destination, jobOptions);
    }
    cupsFreeOptions(destination.num_options, destination.options);
    return sheet;
  }
  static testing::AssertionResult Is(const std::optional<platform::Sheet>& sheet, Expected expected) {
    if (!sheet) return testing::AssertionFailure() << "no sheet";
    if (std::abs(sheet->length - expected.length) > 0.1 || std::abs(sheet->topMargin - expected.top) > 0.1) {
      return testing::AssertionFailure() << "length " << sheet->length << ", top margin " << sheet->topMargin;
    }
    return testing::AssertionSuccess();
  }

  CupsLibrary cups_{};
};

TEST_F(JobSheetTest, APaperByAnyNameLpTakesIsTheDestinationsOwnWithItsMargins) {
  takesCustomSizes = true;
  hasMediaCol = true;  // its margins, 5 mm, are a custom size's
  const struct {
    const char* option;
    const char* name;
    Expected sheet;
  } cases[] = {
      {"media", "Letter", {792, 36}},              // the PPD's name, which lpoptions -o media=Letter sets
      {"PageSize", "A6", {420, 36}},               // the PPD's name as a PageSize
      {"media", "A5", {595, 36}},                  //
      {"media", "na_letter_8.5x11in", {792, 36}},  // PWG
      {"media", "na-letter", {792, 36}},           // IPP's older name
      {"PageSize", "A4.Fullbleed", {842, 0}},      // the PPD's borderless name
      {"media", "iso_a4_210x297mm_borderless", {842, 0}},
      {"media", "iso_a6_105x148mm.Fullbleed", {420, 0}},
      {"media", "Custom.100x150mm", {425.2, 14.2}},  // custom sizes keep their own
      {"PageSize", "Custom.4x6in", {432, 14.2}},     //
      {"media", "Custom.5x13in", {936, 14.2}},       // no nearest card
      {"media", "Custom.288x432", {432, 14.2}},      // points
      {"media", "A4,Letter", {842, 36}},             // the first of a list that is a paper
      {"media", "no-such-paper,Letter", {792, 36}},  //
  };
  for (const auto& paper : cases) {
    SCOPED_TRACE(std::string(paper.option) + "=" + paper.name);
    EXPECT_TRUE(Is(Sheet({{paper.option, paper.name}}), paper.sheet));
  }
}

TEST_F(JobSheetTest, APaperTheDestinationCannotPrintIsLeftForTheNextOne) {
  hasMediaCol = true;  // A4 with 5 mm margins: what the server prints a paper on that it cannot print
  for (const char* name : {"Custom.100x150mm", "custom_5x13in", "iso_b5_176x250mm", "no-such-paper"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Is(Sheet({{"media", name}}), {841.9, 14.2}));
  }
  takesCustomSizes = true;  // but not one this large
  for (const char* name : {"Custom.310x400mm", "Custom.200x510mm"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Is(Sheet({{"media", name}}), {841.9, 14.2}));
  }
}

// As the print server's filters do: they set the paper from the media, then from a PageRegion or a
// PageSize over it.
TEST_F(JobSheetTest, PageSizeComesBeforePageRegionAndPageRegionBeforeMedia) {
  EXPECT_TRUE(Is(Sheet({{"PageSize", "A5"}, {"media", "Letter"}, {"PageRegion", "A6"}}), {595, 36}));
  EXPECT_TRUE(Is(Sheet({{"PageRegion", "A6"}, {"media", "Letter"}}), {420, 36}));
  EXPECT_TRUE(Is(Sheet({{"media", "Letter"}}), {792, 36}));
  EXPECT_TRUE(Is(Sheet({{"PageSize", "no-such-paper"}, {"media", "Letter"}}), {792, 36}));
}

TEST_F(JobSheetTest, LandscapeRunsTheTextAlongTheLongSideBetweenTheSideMargins) {
  DestinationDefault("orientation-requested", 3);  // a portrait queue
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> options;
    Expected sheet;
  } cases[] = {
      {"portrait, the queue's", {{"media", "A5"}}, {595, 36}},
      {"lpoptions' landscape", {{"media", "A5"}, {"landscape", "true"}}, {420, 18}},
      {"orientation-requested=4", {{"media", "A5"}, {"orientation-requested", "4"}}, {420, 18}},
      {"orientation-requested=5", {{"media", "A5"}, {"orientation-requested", "5"}}, {420, 18}},
  };
  for (const auto& orientation : cases) {
    SCOPED_TRACE(orientation.what);
    EXPECT_TRUE(Is(Sheet(orientation.options), orientation.sheet));
  }
}

TEST_F(JobSheetTest, ALandscapeQueueTurnsTheUsersPaperToo) {
  DestinationDefault("orientation-requested", 4);
  EXPECT_TRUE(Is(Sheet({{"PageSize", "A6"}}), {297.0, 18}));
}

TEST_F(JobSheetTest, WithoutADefaultMediaColTheDestinationsMediaDefaultGivesThePaper) {
  MediaDefault("iso_a5_148x210mm");
  setenv("PAPERSIZE", "na_letter_8.5x11in", 1);  // would give Letter, were media-default skipped
  EXPECT_TRUE(Is(Sheet(), {595, 36})) << "A5";
}

TEST_F(JobSheetTest, WithNeitherTheSystemsPaperSizeGivesIt) {
  const struct {
    const char* name;
    Expected sheet;
  } cases[] = {
      {"na_letter_8.5x11in", {792, 36}},
      {"Letter", {792, 36}},
      // The paper library's own names, as Debian's /etc/papersize has them.
      {"letter", {792, 36}},
      {"a4", {842, 36}},
      {"a5", {595, 36}},
  };
  for (const auto& system : cases) {
    SCOPED_TRACE(system.name);
    setenv("PAPERSIZE", system.name, 1);
    EXPECT_TRUE(Is(Sheet(), system.sheet));
  }
}

TEST_F(JobSheetTest, ADefaultMediaColComesFirstWithItsOwnMargins) {
  hasMediaCol = true;
  MediaDefault("iso_a5_148x210mm");
  EXPECT_TRUE(Is(Sheet(), {841.9, 14.2})) << "A4, 5 mm";
}

TEST_F(JobSheetTest, NoPaperAtAllGivesNoSheet) {
  setenv("PAPERSIZE", "no-such-paper", 1);
  EXPECT_FALSE(Sheet().has_value());
}

TEST(SystemPaperTest, PapersizeComesFirstAndAnEmptyOneLeavesItToTheFile) {
  const test_support::TempFolder folder;
  const std::string file = (folder.Path() / "papersize").string();
  std::ofstream(file) << "# the system's paper\n  # indented too\niso_a5_148x210mm\nletter\n";
  const struct {
    const char* papersize;  // null: unset
    const char* name;
  } cases[] = {
      {nullptr, "iso_a5_148x210mm"},
      {"", "iso_a5_148x210mm"},
      {"na_letter_8.5x11in", "na_letter_8.5x11in"},
  };
  for (const auto& system : cases) {
    SCOPED_TRACE(system.papersize == nullptr ? "unset" : system.papersize);
    if (system.papersize == nullptr) {
      unsetenv("PAPERSIZE");
    } else {
      setenv("PAPERSIZE", system.papersize, 1);
    }
    EXPECT_EQ(platform::SystemPaperName(file.c_str()), system.name);
  }
  unsetenv("PAPERSIZE");
  EXPECT_EQ(platform::SystemPaperName((folder.Path() / "none").c_str()), "");
  const std::string commentsOnly = (folder.Path() / "comments").string();
  std::ofstream(commentsOnly) << "# no paper\n#a4";
  EXPECT_EQ(platform::SystemPaperName(commentsOnly.c_str()), "");
  const std::string oneLine = (folder.Path() / "one-line").string();
  std::ofstream(oneLine) << "\ta4 # Debian's own";
  EXPECT_EQ(platform::SystemPaperName(oneLine.c_str()), "a4");
}

}  // namespace
