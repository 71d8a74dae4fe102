#pragma once
// The sheet a job prints on, as the print server will lay its text out. The paper is the first that
// the destination can print, by any name `lp` takes (paper_names.h): the job's own (PageSize, then
// PageRegion, then media, as the server's filters take them, from the user's or the system's
// lpoptions or the destination's options),
// the destination's default media with its margins (media-col-default),
// its default media by name (media-default, which a driver's queue takes from its default page size),
// then the system's paper size (PAPERSIZE, /etc/papersize). The orientation is the job's, else the
// destination's default. A page-top or page-bottom that the user or the administrator set is the
// least margin.

#include <optional>

#include "platform/printing/job_options.h"
#include "platform/printing/paper/page_layout.h"
#include "platform/printing/server/cups_library.h"

namespace platform {

// None when no paper is known (the server is asked on `http`).
std::optional<Sheet> JobSheet(const CupsLibrary& cups, http_t* http, cups_dest_t& destination,
                              const JobOptions& options);

}  // namespace platform
