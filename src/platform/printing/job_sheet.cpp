#include "platform/printing/job_sheet.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace platform {
namespace {

double Points(int hundredths) { return PointsFromHundredthsOfMillimetre(hundredths); }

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

  // The paper of that name (an IPP, PWG or driver name) with the margins the destination prints it with.
  std::optional<Paper> PaperNamed(const char* name) const {
    cups_size_t size{};
    if (info_ == nullptr || name == nullptr || *name == '\0') return std::nullopt;
    if (cups_.mediaByName(http_, &destination_, info_, name, CUPS_MEDIA_FLAGS_DEFAULT, &size) == 0) {
      return std::nullopt;
    }
    return Paper{Points(size.width),  Points(size.length), Points(size.top),
                 Points(size.bottom), Points(size.left),   Points(size.right)};
  }

  // The first of the comma-separated names that is a paper of the destination.
  std::optional<Paper> FirstPaperOf(const char* names) const {
    if (names == nullptr) return std::nullopt;
    std::string rest = names;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      if (std::optional<Paper> paper = PaperNamed(rest.substr(0, comma).c_str())) return paper;
      if (comma == std::string::npos) break;
      rest.erase(0, comma + 1);
    }
    return std::nullopt;
  }

  std::optional<Paper> DefaultMediaCol() const {
    ipp_attribute_t* media = Default("media-col");
    ipp_t* collection = media != nullptr ? cups_.getCollection(media, 0) : nullptr;
    if (collection == nullptr) return std::nullopt;
    ipp_attribute_t* sizeMember = cups_.findAttribute(collection, "media-size", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* size = sizeMember != nullptr ? cups_.getCollection(sizeMember, 0) : nullptr;
    if (size == nullptr) return std::nullopt;
    const std::optional<int> width = IntegerMember(size, "x-dimension");
    const std::optional<int> length = IntegerMember(size, "y-dimension");
    const std::optional<int> top = IntegerMember(collection, "media-top-margin");
    const std::optional<int> bottom = IntegerMember(collection, "media-bottom-margin");
    if (!width || !length || !top || !bottom) return std::nullopt;
    const int left = IntegerMember(collection, "media-left-margin").value_or(0);
    const int right = IntegerMember(collection, "media-right-margin").value_or(0);
    return Paper{Points(*width), Points(*length), Points(*top), Points(*bottom), Points(left), Points(right)};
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

// The system's paper size by name, as the paper library gives it.
std::string SystemPaperName() {
  if (const char* name = std::getenv("PAPERSIZE"); name != nullptr && *name != '\0') return name;
  std::ifstream file("/etc/papersize");
  std::string name;
  while (file >> name) {
    if (name[0] != '#') return name;
    std::getline(file, name);  // a comment to the line's end
  }
  return "";
}

std::optional<Paper> JobPaper(const Destination& destination, const JobOptions& options) {
  for (const char* option : {"media", "PageSize", "PageRegion"}) {
    if (std::optional<Paper> paper = destination.FirstPaperOf(options.Get(option))) return paper;
  }
  if (std::optional<Paper> paper = destination.DefaultMediaCol()) return paper;
  if (std::optional<Paper> paper = destination.FirstPaperOf(destination.DefaultText("media").c_str())) return paper;
  return destination.PaperNamed(SystemPaperName().c_str());
}

std::optional<double> NumberIn(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  return value;
}

// The job's option, else the destination's default for it.
std::optional<double> Setting(const Destination& destination, const JobOptions& options, const char* name) {
  if (std::optional<double> value = options.Number(name)) return value;
  return NumberIn(destination.DefaultText(name));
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
