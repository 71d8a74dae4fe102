#pragma once
// A paper by any name `lp` takes, found as the print server finds it, in the printing library's own
// tables: a PWG name (na_letter_8.5x11in), a PPD's (Letter, A6, Custom.100x150mm, Custom.4x6in) or
// IPP's older one (na-letter). A name that ends in ".Fullbleed" or "_borderless" asks for the paper
// printed to its edges.

#include <optional>
#include <string>
#include <string_view>

#include "platform/printing/server/cups_library.h"

namespace platform {

struct PaperName {
  std::string pwg;  // the PWG name of its size, without the borderless ending
  int width = 0;    // hundredths of a millimetre
  int length = 0;
  bool borderless = false;
};

// None for a name that no table knows.
std::optional<PaperName> PaperByName(const CupsLibrary& cups, std::string_view name);

}  // namespace platform
