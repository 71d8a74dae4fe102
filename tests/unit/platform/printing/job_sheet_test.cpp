// The paper a job's layout is worked out for, in the order the README gives, on a destination whose
// defaults the test sets: the printing library itself, but for the calls that ask the server about
// the destination, which answer from the test's own table.

#include "platform/printing/job_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/printing/cups_library.h"
#include "platform/printing/job_options.h"

namespace {

using platform::CupsLibrary;

// What the test's destination has: a default media-col (A4 with 5 mm margins) or none, and a
// media-default or none. It knows A4, A5 and Letter.
bool hasMediaCol = false;
const char* mediaDefault = nullptr;
ipp_t* defaults = nullptr;

int DestinationsInfo = 0;
cups_dinfo_t* CopyDestInfo(http_t*, cups_dest_t*) { return reinterpret_cast<cups_dinfo_t*>(&DestinationsInfo); }
void FreeDestInfo(cups_dinfo_t*) {}

ipp_attribute_t* FindDestDefault(http_t*, cups_dest_t*, cups_dinfo_t*, const char* option) {
  const std::string name = std::string(option) + "-default";
  if (name == "media-col-default" && !hasMediaCol) return nullptr;
  if (name == "media-default" && mediaDefault == nullptr) return nullptr;
  return ippFindAttribute(defaults, name.c_str(), IPP_TAG_ZERO);
}

int MediaByName(http_t*, cups_dest_t*, cups_dinfo_t*, const char* name, unsigned, cups_size_t* size) {
  struct Known {
    const char* name;
    int width, length;
  };
  for (const Known& known : {Known{"iso_a4_210x297mm", 21000, 29700}, Known{"iso_a5_148x210mm", 14800, 21000},
                             Known{"na_letter_8.5x11in", 21590, 27940}}) {
    if (std::strcmp(name, known.name) != 0) continue;
    *size = {};
    std::strcpy(size->media, known.name);
    size->width = known.width;
    size->length = known.length;
    size->top = size->bottom = 1270;  // half an inch: 36 points
    return 1;
  }
  return 0;
}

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
  }
  void TearDown() override {
    ippDelete(defaults);
    defaults = nullptr;
    unsetenv("PAPERSIZE");
  }
  void MediaDefault(const char* name) {
    mediaDefault = name;
    ippAddString(defaults, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, name);
  }
  std::optional<platform::Sheet> Sheet() {
    cups_dest_t destination{};
    const platform::JobOptions options(cups_, destination);
    return platform::JobSheet(cups_, nullptr, destination, options);
  }

  CupsLibrary cups_{};
};

TEST_F(JobSheetTest, WithoutADefaultMediaColTheDestinationsMediaDefaultGivesThePaper) {
  hasMediaCol = false;
  MediaDefault("iso_a5_148x210mm");
  setenv("PAPERSIZE", "na_letter_8.5x11in", 1);  // would give Letter, were media-default skipped
  const std::optional<platform::Sheet> sheet = Sheet();
  ASSERT_TRUE(sheet.has_value());
  EXPECT_NEAR(sheet->length, 595.3, 0.1) << "A5";
  EXPECT_NEAR(sheet->topMargin, 36, 0.1);
}

TEST_F(JobSheetTest, WithNeitherTheSystemsPaperSizeGivesIt) {
  hasMediaCol = false;
  mediaDefault = nullptr;
  setenv("PAPERSIZE", "na_letter_8.5x11in", 1);
  const std::optional<platform::Sheet> sheet = Sheet();
  ASSERT_TRUE(sheet.has_value());
  EXPECT_NEAR(sheet->length, 792, 0.1) << "Letter";
}

TEST_F(JobSheetTest, ADefaultMediaColComesFirstWithItsOwnMargins) {
  hasMediaCol = true;
  MediaDefault("iso_a5_148x210mm");
  const std::optional<platform::Sheet> sheet = Sheet();
  ASSERT_TRUE(sheet.has_value());
  EXPECT_NEAR(sheet->length, 841.9, 0.1) << "A4";
  EXPECT_NEAR(sheet->topMargin, 14.2, 0.1) << "5 mm";
}

TEST_F(JobSheetTest, NoPaperAtAllGivesNoSheet) {
  hasMediaCol = false;
  mediaDefault = nullptr;
  setenv("PAPERSIZE", "no-such-paper", 1);
  EXPECT_FALSE(Sheet().has_value());
}

}  // namespace
