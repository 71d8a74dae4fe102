#include "platform/printing/print_service.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/printing/job_cancel.h"
#include "platform/printing/job_options.h"
#include "platform/printing/job_sheet.h"
#include "platform/printing/page_layout.h"
#include "platform/printing/print_status_code.h"
#include "platform/printing/user_side.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {
namespace {

constexpr const char* kJobTitle = "Numbers tests";

std::string OptionOf(const CupsLibrary& cups, const cups_dest_t& destination, const char* name) {
  const char* value = cups.getOption(name, destination.num_options, destination.options);
  return value != nullptr ? value : "";
}

// Adds the program's own options: the text's usual look, which the layout counts on, and the text
// area that makes each sheet hold whole tests. A queue that does not render text (a raw queue) ignores
// them.
void AddLayoutOptions(JobOptions& options, const std::optional<Sheet>& sheet) {
  options.Set("cpi", "10");
  options.Set("lpi", "6");
  const std::optional<TextArea> area = sheet ? WholeTestTextArea(*sheet) : std::nullopt;
  if (!area) return;
  options.Set("page-top", std::to_string(area->top).c_str());
  options.Set("page-bottom", std::to_string(area->bottom).c_str());
}

// The run's print job: its connection while its document is open, its destination, and its number
// once the server has created it.
struct OpenJob {
  const CupsLibrary* cups = nullptr;
  std::optional<PrintConnection> server;
  std::string destination;
  int id = 0;
};
OpenJob job;

void ForgetJob() {
  job.server.reset();
  job.destination.clear();
  job.id = 0;
}

// Drops the job's connection (the server discards the unfinished document) and cancels the job.
void AbandonJob() {
  const std::string login = job.server ? job.server->Login() : "";
  job.server.reset();
  if (job.id != 0) SendCancelJob(*job.cups, job.id, login);
  ForgetJob();
}

// The server's answer: the one the library read, else one the server sent before it closed the
// connection on a document it refused (its spool full: 413), which the library never reads.
http_status_t AnswerStatus() {
  if (!job.server->Connected()) return HTTP_STATUS_ERROR;
  const http_status_t read = job.cups->httpStatus(job.server->Http());
  return read != HTTP_STATUS_CONTINUE ? read : job.server->UnreadAnswer();
}

// The code a failed exchange records, the job being abandoned; none when Ctrl-C broke the wait.
int Failed() {
  const int code = BreakPending()           ? 0
                   : job.server->TimedOut() ? ETIMEDOUT
                                            : IoCodeForPrintStatus(job.cups->lastError(), AnswerStatus());
  AbandonJob();
  return code;
}

// Whether the server took the document's end: it answered, with a success. A wait given up, or a
// server that went away before its answer, leaves the library's last status as it was, a success: the
// clock and the answer tell.
bool DocumentFinished() {
  return PrintRequestSucceeded(job.cups->finishDocument(job.server->Http(), job.destination.c_str())) &&
         !job.server->TimedOut() && job.cups->httpStatus(job.server->Http()) == HTTP_STATUS_OK;
}

}  // namespace

DestinationView ProbeDefaultDestination() {
  ShowScreenBeforeWait();
  DestinationView view;
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return view;  // no printing service on this system
  // The probe's bound is for all of it: the name, the connect, the request and its answer.
  const auto deadline = std::chrono::steady_clock::now() + kPrintServerTimeout;
  PrintConnection server(*cups, TheLoginQuestion());
  if (!server.Connected()) {
    view.server = server.TimedOut() ? DestinationView::Server::kTooSlow : DestinationView::Server::kNoAnswer;
    return view;
  }
  server.StartExchange(deadline);
  cups_dest_t* destination = cups->getNamedDest(server.Http(), nullptr, nullptr);
  view.server = server.TimedOut() ? DestinationView::Server::kTooSlow : DestinationView::Server::kAnswered;
  if (destination != nullptr) {
    view.found = true;
    view.accepting = OptionOf(*cups, *destination, "printer-is-accepting-jobs") == "true";
    view.state = std::atoi(OptionOf(*cups, *destination, "printer-state").c_str());
    view.reasons = OptionOf(*cups, *destination, "printer-state-reasons");
    cups->freeDests(1, destination);
  }
  return view;
}

int OpenPrintJob() {
  ShowScreenBeforeWait();
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return ENOENT;
  AbandonJob();
  if (BreakPending()) return 0;
  job.cups = cups;
  job.server.emplace(*cups, TheLoginQuestion());
  if (!job.server->Connected()) return Failed();
  http_t* http = job.server->Http();
  job.server->StartExchange();
  cups_dest_t* destination = cups->getNamedDest(http, nullptr, nullptr);
  if (destination == nullptr) return Failed();
  job.destination = destination->name;
  JobOptions options(*cups, *destination);
  job.server->StartExchange();
  AddLayoutOptions(options, JobSheet(*cups, http, *destination, options));
  cups->freeDests(1, destination);
  if (BreakPending() || job.server->TimedOut()) return Failed();
  job.server->StartExchange();
  job.id = cups->createJob(http, job.destination.c_str(), kJobTitle, options.Count(), options.Options());
  if (job.id == 0) return Failed();
  job.server->StartExchange();
  if (cups->startDocument(http, job.destination.c_str(), job.id, kJobTitle, CUPS_FORMAT_TEXT, 1) !=
          HTTP_STATUS_CONTINUE ||
      BreakPending()) {
    return Failed();
  }
  job.server->EndExchange();
  return 0;
}

int SendToPrintJob(std::string_view bytes) {
  if (BreakPending()) return 0;  // the run's end finishes the job with the tests sent so far
  if (!job.server) return EBADF;
  ShowScreenBeforeWait();
  job.server->StartWrite();
  http_t* http = job.server->Http();
  // The library holds small writes back; the bytes go to the server now, at the end of their statement.
  if (job.cups->writeRequestData(http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE ||
      job.cups->flushWrite(http) < 0) {
    return Failed();
  }
  return 0;
}

int FinishPrintJob() {
  if (!job.server) return 0;
  if (BreakPending()) return 0;  // the break's end finishes it
  ShowScreenBeforeWait();        // the end of the job: the server may take long to accept it
  job.server->StartExchange();
  const bool finished = DocumentFinished();
  job.server->EndExchange();
  // A Ctrl-C during the exchange shut its socket: the library may still report the last status it had.
  if (!finished || BreakPending()) return Failed();
  ForgetJob();
  return 0;
}

void FinishOrCancelPrintJob() {
  if (!job.server) return;
  ShowScreenBeforeWait();
  job.server->StartLastExchange();
  if (DocumentFinished()) {
    ForgetJob();
  } else {
    AbandonJob();
  }
}

}  // namespace platform
