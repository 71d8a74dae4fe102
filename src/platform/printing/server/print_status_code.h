#pragma once
// The I/O code that a failed request to the print server records: the errno that says what the
// server's status says, EIO where none fits. A request too large for the server (HTTP 413, also its
// answer when its spool is full) is a device that takes no more: the code of a full disk. A request
// that no answer came to (the server went away, or closed the connection) is ECONNREFUSED, "no server
// answers", wherever it happens.

#include <cups/http.h>
#include <cups/ipp.h>

namespace platform {

// `answer` is the HTTP status of the connection's last answer.
int IoCodeForPrintStatus(ipp_status_t status, http_status_t answer);

// The server did what was asked (its status is one of the successful ones).
inline bool PrintRequestSucceeded(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

}  // namespace platform
