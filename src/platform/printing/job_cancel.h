#pragma once
// Cancelling a job that was cut short, on a connection of its own. The request is sent whole and its
// answer waited for only briefly: the server carries a request out once it has read it, and a run that
// ends by Ctrl-C has no time to wait, while a request sent through the library's usual calls may wait a
// second for the server's go-ahead.

#include <string>

#include "platform/printing/server/cups_library.h"

namespace platform {

// `login` is the one the job's own requests carried ("Basic ..."), empty for none: a server that asked
// for it refuses the cancel without it.
void SendCancelJob(const CupsLibrary& cups, int jobId, const std::string& login);

}  // namespace platform
