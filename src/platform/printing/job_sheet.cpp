#include "platform/printing/job_sheet.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/text_fields.h"
#include "platform/printing/paper/paper_names.h"
#include "platform/printing/paper/system_paper.h"

namespace platform {
namespace {

double Points(int hundredths) { return PointsFromHundredthsOfMillimetre(hundredths); }

// A destination's paper is the named one when their sizes differ by less than a millimetre, as a PPD's
// sizes in whole points differ from the tables' (A4: 209.9 x 297.04 mm). The library's own match takes
// the nearest paper it has, whatever its size.
bool SameSize(const cups_size_t& size, const PaperName& named) {
  constexpr int kMillimetre = 100;
  return std::abs(size.width - named.width) < kMillimetre && std::abs(size.length - named.length) < kMillimetre;
}

// What the destination tells of itself, beside the job's options.
class Destination {
 public:
  Destination(const CupsLibrary& cups, http_t* http, cups_dest_t& destination)
      : cups_(cups), http_(http), destination_(destination), info_(cups.copyDestInfo(http, &destination)) {}
  ~Destination() {
    if (info_ != nullptr) cups_.freeDestInfo(info_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // The paper of that name as the destination prints it: its size and margins from the destination's
  // list of papers (the entry of its own name, else the one of its size), that size being the one the
  // name says; else a custom size the destination takes. None where it cannot print the paper: the
  // server prints on its default paper then.
  std::optional<Paper> PaperNamed(const char* name) const {
    if (info_ == nullptr || name == nullptr || *name == '\0') return std::nullopt;
    const std::optional<PaperName> named = PaperByName(cups_, name);
    if (!named) return std::nullopt;
    const unsigned flags = named->borderless ? CUPS_MEDIA_FLAGS_BORDERLESS : CUPS_MEDIA_FLAGS_DEFAULT;
    cups_size_t size{};
    const bool printable =
        (cups_.mediaByName(http_, &destination_, info_, named->pwg.c_str(), flags, &size) != 0 &&
         SameSize(size, *named)) ||
        (cups_.mediaBySize(http_, &destination_, info_, named->width, named->length, flags, &size) != 0 &&
         SameSize(size, *named));
    if (!printable) {
      if (!TakesCustomSize(*named)) return std::nullopt;
      size = CustomSize(*named);
    }
    if (named->borderless) size.top = size.bottom = size.left = size.right = 0;
    return Paper{Points(size.width),  Points(size.length), Points(size.top),
                 Points(size.bottom), Points(size.left),   Points(size.right)};
  }

  // The first of the comma-separated names that is a paper of the destination.
  std::optional<Paper> FirstPaperOf(const char* names) const {
    if (names == nullptr) return std::nullopt;
    std::optional<Paper> paper;
    AnyListed(names,
              [&](std::string_view name) { return (paper = PaperNamed(std::string(name).c_str())).has_value(); });
    return paper;
  }

  // Whether the destination prints custom sizes (its list of papers has the least and the greatest,
  // custom_min_... and custom_max_...) and this one is between them. Its list has no entry for them.
  bool TakesCustomSize(const PaperName& named) const {
    ipp_attribute_t* media = info_ != nullptr ? cups_.findDestSupported(http_, &destination_, info_, "media") : nullptr;
    if (media == nullptr) return false;
    std::optional<PaperName> least;
    std::optional<PaperName> greatest;
    for (int i = 0; i < cups_.count(media); ++i) {
      const std::string_view name = cups_.getString(media, i, nullptr);
      if (name.starts_with("custom_min_")) least = PaperByName(cups_, name);
      if (name.starts_with("custom_max_")) greatest = PaperByName(cups_, name);
    }
    return least && greatest && named.width >= least->width && named.length >= least->length &&
           named.width <= greatest->width && named.length <= greatest->length;
  }

  // A custom size, with the margins the destination prints its default paper with.
  cups_size_t CustomSize(const PaperName& named) const {
    cups_size_t size{};
    size.width = named.width;
    size.length = named.length;
    if (const std::optional<Margins> margins = DefaultMargins()) {
      size.top = margins->top;
      size.bottom = margins->bottom;
      size.left = margins->left;
      size.right = margins->right;
    }
    return size;
  }

  std::optional<Paper> DefaultMediaCol() const {
    ipp_t* collection = DefaultCollection();
    ipp_attribute_t* sizeMember =
        collection != nullptr ? cups_.findAttribute(collection, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* size = sizeMember != nullptr ? cups_.getCollection(sizeMember, 0) : nullptr;
    if (size == nullptr) return std::nullopt;
    const std::optional<int> width = IntegerMember(size, "x-dimension");
    const std::optional<int> length = IntegerMember(size, "y-dimension");
    const std::optional<Margins> margins = DefaultMargins();
    if (!width || !length || !margins) return std::nullopt;
    return Paper{Points(*width),          Points(*length),       Points(margins->top),
                 Points(margins->bottom), Points(margins->left), Points(margins->right)};
  }

  // The destination's default for a numeric job option: an integer or an enumeration (a printer's
  // orientation-requested-default, whose text is its keyword), or a number as text.
  std::optional<double> DefaultNumber(const char* option) const {
    ipp_attribute_t* value = Default(option);
    if (value == nullptr) return std::nullopt;
    const ipp_tag_t tag = cups_.valueTag(value);
    if (tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM) return cups_.getInteger(value, 0);
    return LeadingNumber(DefaultText(option).c_str());
  }

  // The destination's default for a job option, as text; empty when it has none.
  std::string DefaultText(const char* option) const {
    ipp_attribute_t* value = Default(option);
    if (value == nullptr) return "";
    char text[256];
    cups_.attributeString(value, text, sizeof text);
    return text;
  }

 private:
  // Hundredths of a millimetre.
  struct Margins {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
  };
  // The margins of the destination's default paper (media-col-default).
  std::optional<Margins> DefaultMargins() const {
    ipp_t* collection = DefaultCollection();
    if (collection == nullptr) return std::nullopt;
    const std::optional<int> top = IntegerMember(collection, "media-top-margin");
    const std::optional<int> bottom = IntegerMember(collection, "media-bottom-margin");
    if (!top || !bottom) return std::nullopt;
    return Margins{*top, *bottom, IntegerMember(collection, "media-left-margin").value_or(0),
                   IntegerMember(collection, "media-right-margin").value_or(0)};
  }
  ipp_t* DefaultCollection() const {
    ipp_attribute_t* media = Default("media-col");
    return media != nullptr ? cups_.getCollection(media, 0) : nullptr;
  }
  ipp_attribute_t* Default(const char* option) const {
    return info_ != nullptr ? cups_.findDestDefault(http_, &destination_, info_, option) : nullptr;
  }
  std::optional<int> IntegerMember(ipp_t* collection, const char* name) const {
    ipp_attribute_t* member = cups_.findAttribute(collection, name, IPP_TAG_INTEGER);
    if (member == nullptr) return std::nullopt;
    return cups_.getInteger(member, 0);
  }

  const CupsLibrary& cups_;
  http_t* http_;
  cups_dest_t& destination_;
  cups_dinfo_t* info_;
};

// The system's paper. The paper library's names are bare and in lower case (a4, letter, b5); the
// printing library's tables have them as IPP's older names, after their region (iso-a4, na-letter,
// iso-b5) or bare (executive, tabloid).
std::optional<Paper> SystemPaper(const Destination& destination) {
  const std::string name = SystemPaperName();
  if (name.empty()) return std::nullopt;
  for (const char* region : {"", "iso-", "na-"}) {
    if (std::optional<Paper> paper = destination.PaperNamed((region + name).c_str())) return paper;
  }
  return std::nullopt;
}

std::optional<Paper> JobPaper(const Destination& destination, const JobOptions& options) {
  // The server's filters take the media first, then a PageRegion or PageSize over it.
  for (const char* option : {"PageSize", "PageRegion", "media"}) {
    if (std::optional<Paper> paper = destination.FirstPaperOf(options.Get(option))) return paper;
  }
  if (std::optional<Paper> paper = destination.DefaultMediaCol()) return paper;
  if (std::optional<Paper> paper = destination.FirstPaperOf(destination.DefaultText("media").c_str())) return paper;
  return SystemPaper(destination);
}

// The job's option, else the destination's default for it.
std::optional<double> Setting(const Destination& destination, const JobOptions& options, const char* name) {
  if (std::optional<double> value = options.Number(name)) return value;
  return destination.DefaultNumber(name);
}

int Orientation(const Destination& destination, const JobOptions& options) {
  if (std::optional<double> requested = options.Number("orientation-requested")) return static_cast<int>(*requested);
  if (options.Get("landscape") != nullptr) return 4;  // lp -o landscape
  return static_cast<int>(Setting(destination, options, "orientation-requested").value_or(3));
}

}  // namespace

std::optional<Sheet> JobSheet(const CupsLibrary& cups, http_t* http, cups_dest_t& destination,
                              const JobOptions& options) {
  const Destination known(cups, http, destination);
  const std::optional<Paper> paper = JobPaper(known, options);
  if (!paper) return std::nullopt;
  return WithLeastMargins(SheetFor(*paper, Orientation(known, options)), Setting(known, options, "page-top"),
                          Setting(known, options, "page-bottom"));
}

}  // namespace platform
