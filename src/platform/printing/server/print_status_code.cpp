#include "platform/printing/server/print_status_code.h"

#include <cerrno>

#include "platform/base/io_result.h"

namespace platform {

int IoCodeForPrintStatus(ipp_status_t status, http_status_t answer) {
  if (answer == HTTP_STATUS_REQUEST_TOO_LARGE) return kDiskFull;
  // No answer came: the server closed the connection or went away. The library says nothing of its
  // own then, or that the exchange failed inside it.
  if (answer == HTTP_STATUS_ERROR && (PrintRequestSucceeded(status) || status == IPP_STATUS_ERROR_INTERNAL)) {
    return ECONNREFUSED;
  }
  switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return EACCES;
    case IPP_STATUS_ERROR_TIMEOUT:
      return ETIMEDOUT;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
      return ENOENT;
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
    case IPP_STATUS_ERROR_REQUEST_VALUE:  // what the library makes of HTTP 413
      return kDiskFull;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return ECONNREFUSED;  // also the library's word for a server it could not reach
    case IPP_STATUS_ERROR_JOB_CANCELED:
      return ECANCELED;
    default:
      return EIO;  // a success here means the failure had no status of its own
  }
}

}  // namespace platform
