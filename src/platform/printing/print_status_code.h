#pragma once
// The I/O code that a failed request to the print server records: the errno that says what the
// server's status says, EIO where none fits.

#include <cups/ipp.h>

namespace platform {

int IoCodeForPrintStatus(ipp_status_t status);

// The server did what was asked (its status is one of the successful ones).
inline bool PrintRequestSucceeded(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

}  // namespace platform
