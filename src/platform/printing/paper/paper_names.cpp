/*
 * Strips a borderless ending, then tries the PWG, PPD and legacy names in that order, taking the
 * first match.
 */
#include "platform/printing/paper/paper_names.h"

namespace platform {
namespace {

constexpr std::string_view kBorderlessEndings[] = {".Fullbleed", "_borderless"};

}  // namespace

std::optional<PaperName> PaperByName(const CupsLibrary& cups, std::string_view name) {
  bool borderless = false;
  for (const std::string_view ending : kBorderlessEndings) {
    // A name that is nothing but an ending keeps it, so the lookup never gets an empty remainder.
    if (name.size() > ending.size() && name.ends_with(ending)) {
      name.remove_suffix(ending.size());
      borderless = true;
      break;
    }
  }
  // The library needs a terminated string, which a view cut short is not.
  const std::string size(name);
  const pwg_media_t* media = cups.mediaForPwg(size.c_str());
  if (media == nullptr) media = cups.mediaForPpd(size.c_str());
  if (media == nullptr) media = cups.mediaForLegacy(size.c_str());
  if (media == nullptr || media->width <= 0 || media->length <= 0) return std::nullopt;
  return PaperName{media->pwg, media->width, media->length, borderless};
}

}  // namespace platform
