/*
 * Sends a single IPP Cancel-Job request over a connection opened just for it, then closes that
 * connection without reading the answer.
 */
#include "platform/printing/job_cancel.h"

#include <chrono>
#include <cstdio>

#include "platform/printing/server/server_lookup.h"

namespace platform {
namespace {

// For the connection, then again for the answer.
constexpr std::chrono::milliseconds kCancelWait{25};

void Post(const CupsLibrary& cups, http_t* http, ipp_t* request, const std::string& login) {
  cups.clearFields(http);
  // Splits at the first blank into scheme and credentials: "Basic abc" gives "Basic" and "abc". A
  // login without a blank, the empty one included, sets no authorization.
  if (const std::size_t blank = login.find(' '); blank != std::string::npos) {
    cups.setAuthString(http, login.substr(0, blank).c_str(), login.substr(blank + 1).c_str());
  }
  cups.setField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  cups.setLength(http, cups.length(request));
  if (cups.post(http, "/jobs/") != 0) return;
  ipp_state_t state;
  do {
    state = cups.write(http, request);
  } while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
  // The flush sends what the library still buffers, without which the server might not have the
  // whole request. The wait ends once an answer begins to arrive, or after 25 ms.
  if (state == IPP_STATE_DATA && cups.flushWrite(http) >= 0) cups.wait(http, static_cast<int>(kCancelWait.count()));
}

}  // namespace

void SendCancelJob(const CupsLibrary& cups, int jobId, const std::string& login) {
  http_t* http = ConnectToServer(cups, kCancelWait, Breaking::kNo).http;
  if (http == nullptr) return;
  char jobUri[64];
  std::snprintf(jobUri, sizeof jobUri, "ipp://localhost/jobs/%d", jobId);
  ipp_t* request = cups.newRequest(IPP_OP_CANCEL_JOB);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.user());
  Post(cups, http, request, login);
  cups.deleteRequest(request);
  cups.close(http);
}

}  // namespace platform
