#pragma once
// The sheet a destination prints a job on when the job names none: its default media (media-col-default),
// whose size and margins the server gives in hundredths of a millimetre.

#include <optional>

#include "platform/printing/cups_library.h"
#include "platform/printing/page_layout.h"

namespace platform {

// None when the destination does not say (the server is asked on `http`).
std::optional<Sheet> DefaultSheet(const CupsLibrary& cups, http_t* http, cups_dest_t& destination);

}  // namespace platform
