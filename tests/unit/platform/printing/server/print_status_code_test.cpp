// The code of each answer the print server can refuse a job with, row by row as the manual lists them.

#include "platform/printing/server/print_status_code.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintStatusCodeTest, EachRefusalGivesTheCodeThatSaysWhy) {
  const struct {
    ipp_status_t status;
    http_status_t answer;
    int code;
  } cases[] = {
      {IPP_STATUS_ERROR_FORBIDDEN, HTTP_STATUS_FORBIDDEN, 13},
      {IPP_STATUS_ERROR_NOT_AUTHENTICATED, HTTP_STATUS_UNAUTHORIZED, 13},
      {IPP_STATUS_ERROR_NOT_AUTHORIZED, HTTP_STATUS_OK, 13},
      {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED, 13},
      {IPP_STATUS_ERROR_REQUEST_ENTITY, HTTP_STATUS_OK, 101},
      {IPP_STATUS_ERROR_REQUEST_VALUE, HTTP_STATUS_REQUEST_TOO_LARGE, 101},
      {IPP_STATUS_OK, HTTP_STATUS_REQUEST_TOO_LARGE, 101},  // the spool full: the answer the library did not read
      {IPP_STATUS_ERROR_INTERNAL, HTTP_STATUS_REQUEST_TOO_LARGE, 101},
      {IPP_STATUS_ERROR_NOT_FOUND, HTTP_STATUS_OK, 2},
      {IPP_STATUS_ERROR_GONE, HTTP_STATUS_OK, 2},
      {IPP_STATUS_ERROR_TIMEOUT, HTTP_STATUS_OK, 110},
      {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, HTTP_STATUS_ERROR, 111},
      {IPP_STATUS_ERROR_JOB_CANCELED, HTTP_STATUS_OK, 125},
      // No answer at all: the server went away or closed the connection, whatever the library says.
      {IPP_STATUS_ERROR_INTERNAL, HTTP_STATUS_ERROR, 111},
      {IPP_STATUS_OK, HTTP_STATUS_ERROR, 111},
      {IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED, HTTP_STATUS_ERROR, 111},
      {IPP_STATUS_ERROR_NOT_AUTHORIZED, HTTP_STATUS_ERROR, 13},
      {IPP_STATUS_ERROR_INTERNAL, HTTP_STATUS_OK, 5},
      {IPP_STATUS_ERROR_BAD_REQUEST, HTTP_STATUS_BAD_REQUEST, 5},
      {IPP_STATUS_OK, HTTP_STATUS_OK, 5},  // a failure with no status of its own
  };
  for (const auto& refusal : cases) {
    EXPECT_EQ(platform::IoCodeForPrintStatus(refusal.status, refusal.answer), refusal.code)
        << "IPP status 0x" << std::hex << refusal.status << std::dec << ", HTTP " << refusal.answer;
  }
}

}  // namespace
