/*
 * Reads the default sheet of a print destination: its length and its top and bottom margins,
 * turned from hundredths of a millimetre into points. DefaultSheet fetches the media collection,
 * and SheetOf picks the values out of it.
 */
#include "platform/printing/destination_sheet.h"

namespace platform {
namespace {

std::optional<int> IntegerMember(const CupsLibrary& cups, ipp_t* collection, const char* name) {
  ipp_attribute_t* member = cups.findAttribute(collection, name, IPP_TAG_INTEGER);
  if (member == nullptr) return std::nullopt;
  return cups.getInteger(member, 0);
}

std::optional<Sheet> SheetOf(const CupsLibrary& cups, ipp_t* media) {
  ipp_attribute_t* sizeMember = cups.findAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
  // The length sits one level deeper than the margins, in a collection of its own; A4's 29700
  // comes to about 842 points.
  ipp_t* size = sizeMember != nullptr ? cups.getCollection(sizeMember, 0) : nullptr;
  if (size == nullptr) return std::nullopt;
  const std::optional<int> length = IntegerMember(cups, size, "y-dimension");
  const std::optional<int> top = IntegerMember(cups, media, "media-top-margin");
  const std::optional<int> bottom = IntegerMember(cups, media, "media-bottom-margin");
  // One missing value voids the whole sheet, so a caller never gets a partly filled one.
  if (!length || !top || !bottom) return std::nullopt;
  return Sheet{PointsFromHundredthsOfMillimetre(*length), PointsFromHundredthsOfMillimetre(*top),
               PointsFromHundredthsOfMillimetre(*bottom)};
}

}  // namespace

std::optional<Sheet> DefaultSheet(const CupsLibrary& cups, http_t* http, cups_dest_t& destination) {
  cups_dinfo_t* info = cups.copyDestInfo(http, &destination);
  if (info == nullptr) return std::nullopt;
  ipp_attribute_t* media = cups.findDestDefault(http, &destination, info, "media-col");
  ipp_t* collection = media != nullptr ? cups.getCollection(media, 0) : nullptr;
  // The values are copied out before the destination info, from which the attribute came, is
  // freed.
  const std::optional<Sheet> sheet = collection != nullptr ? SheetOf(cups, collection) : std::nullopt;
  cups.freeDestInfo(info);
  return sheet;
}

}  // namespace platform
