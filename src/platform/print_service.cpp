/*
 * Talks to the print server through the CUPS library, loaded at run time. The probe opens a
 * connection of its own, copies what it learns of the default destination and closes it again.
 * Printing keeps one shared job: OpenPrintJob sets it up, SendToPrintJob feeds its document and
 * FinishPrintJob ends it, with a null connection meaning that no job is open.
 */
#include "platform/print_service.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console_flush.h"
#include "platform/cups_library.h"

namespace platform {
namespace {

constexpr const char* kJobTitle = "Numbers tests";

// Gives up a request that the server has not answered within the timeout.
int StopWaiting(http_t*, void* tooSlow) {
  *static_cast<bool*>(tooSlow) = true;
  // Zero tells the library to give up the wait; the flag lets the caller tell a slow server from
  // other failures.
  return 0;
}

// Once the job runs, the program waits for the server as long as it takes, like a printer port.
int KeepWaiting(http_t*, void*) { return 1; }

http_t* ConnectToServer(const CupsLibrary& cups, bool& tooSlow) {
  int cancel = 0;
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                              static_cast<int>(kPrintServerTimeout.count()), &cancel);
  if (http != nullptr) {
    // The connection keeps the address of tooSlow for its later requests, so the flag must live as
    // long as this handler is set.
    cups.setTimeout(http, std::chrono::duration<double>(kPrintServerTimeout).count(), StopWaiting, &tooSlow);
  } else if (errno == ETIMEDOUT) {
    tooSlow = true;
  }
  return http;
}

std::string OptionOf(const CupsLibrary& cups, const cups_dest_t& destination, const char* name) {
  const char* value = cups.getOption(name, destination.num_options, destination.options);
  return value != nullptr ? value : "";
}

// The run's print job: its connection, destination and job number while its document is open.
struct OpenJob {
  const CupsLibrary* cups = nullptr;
  http_t* http = nullptr;
  std::string destination;
  bool tooSlow = false;
};
OpenJob job;

// The library can fail without setting errno; EIO then keeps a failure from being returned as 0,
// which means success.
int LastErrorAsErrno() { return errno != 0 ? errno : EIO; }

}  // namespace

DestinationView ProbeDefaultDestination() {
  BringTerminalUpToDate();
  DestinationView view;
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return view;  // no printing service on this system
  bool tooSlow = false;
  http_t* http = ConnectToServer(*cups, tooSlow);
  if (http == nullptr) {
    view.server = tooSlow ? DestinationView::Server::kTooSlow : DestinationView::Server::kNoAnswer;
    return view;
  }
  cups_dest_t* destination = cups->getNamedDest(http, nullptr, nullptr);
  // Looked at again after the request, because the handler may have set the flag while the
  // destination was being fetched.
  view.server = tooSlow ? DestinationView::Server::kTooSlow : DestinationView::Server::kAnswered;
  if (destination != nullptr) {
    view.found = true;
    view.accepting = OptionOf(*cups, *destination, "printer-is-accepting-jobs") == "true";
    // A missing option comes back as an empty string, which gives state 0, none of the known
    // states.
    view.state = std::atoi(OptionOf(*cups, *destination, "printer-state").c_str());
    view.reasons = OptionOf(*cups, *destination, "printer-state-reasons");
    cups->freeDests(1, destination);
  }
  cups->close(http);
  return view;
}

int OpenPrintJob() {
  BringTerminalUpToDate();
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return ENOENT;
  // A job still open is ended first, since the assignment below would lose its connection. Errno
  // is cleared only after that, so nothing left over from the old job is reported for the new one.
  FinishPrintJob();
  errno = 0;
  job = OpenJob{};
  job.cups = cups;
  job.http = ConnectToServer(*cups, job.tooSlow);
  if (job.http == nullptr) return LastErrorAsErrno();
  cups_dest_t* destination = cups->getNamedDest(job.http, nullptr, nullptr);
  if (destination == nullptr) {
    cups->close(job.http);
    job.http = nullptr;
    return LastErrorAsErrno();
  }
  job.destination = destination->name;
  cups->freeDests(1, destination);
  // Up to here a silent server is given up; from the job's creation on, the handler keeps waiting.
  cups->setTimeout(job.http, std::chrono::duration<double>(kPrintServerTimeout).count(), KeepWaiting, nullptr);
  const int jobId = cups->createJob(job.http, job.destination.c_str(), kJobTitle, 0, nullptr);
  if (jobId == 0 ||
      cups->startDocument(job.http, job.destination.c_str(), jobId, kJobTitle, CUPS_FORMAT_TEXT, 1) !=
          HTTP_STATUS_CONTINUE) {
    cups->close(job.http);
    job.http = nullptr;
    return LastErrorAsErrno();
  }
  return 0;
}

int SendToPrintJob(std::string_view bytes) {
  BringTerminalUpToDate();
  if (job.http == nullptr) return EBADF;
  errno = 0;
  if (job.cups->writeRequestData(job.http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    return LastErrorAsErrno();
  }
  return 0;
}

void FinishPrintJob() {
  if (job.http == nullptr) return;
  BringTerminalUpToDate();
  job.cups->finishDocument(job.http, job.destination.c_str());
  job.cups->close(job.http);
  // Marks the job as closed, so a second call does nothing and a later send gets EBADF.
  job.http = nullptr;
}

}  // namespace platform
