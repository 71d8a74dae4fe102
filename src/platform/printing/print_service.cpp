/*
 * Answers the printer probe and drives the run's one print job, turning the outcome of each
 * exchange into plain values for callers: a DestinationView or an I/O code. The probe opens a
 * connection of its own, which closes when it returns. The job lives in runJob from OpenPrintJob
 * until FinishOrCancelPrintJob, and the calls between work on whatever is held there.
 */
#include "platform/printing/print_service.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "platform/base/text_fields.h"
#include "platform/printing/print_job.h"
#include "platform/printing/server/print_connection.h"
#include "platform/printing/server/user_side.h"

namespace platform {
namespace {

// An absent option reads as empty. The value is copied, so it outlives freeDests.
std::string OptionOf(const CupsLibrary& cups, const cups_dest_t& destination, const char* name) {
  const char* value = cups.getOption(name, destination.num_options, destination.options);
  return value != nullptr ? value : "";
}

// The job the printer device stands for: one a run.
std::optional<PrintJob> runJob;

}  // namespace

DestinationView ProbeDefaultDestination() {
  ShowScreenBeforeWait();
  DestinationView view;
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return view;  // no printing service on this system
  // The probe's bound is for all of it: the name, the connect, the request and its answer.
  const auto deadline = std::chrono::steady_clock::now() + kPrintServerTimeout;
  PrintConnection server(*cups, TheLoginQuestion());
  using Outcome = ExchangeResult::Outcome;
  if (const ExchangeResult connected = server.Connect(); !connected.IsDone()) {
    view.server =
        connected.What() == Outcome::kTimedOut ? DestinationView::Server::kTooSlow : DestinationView::Server::kNoAnswer;
    return view;
  }
  cups_dest_t* destination = nullptr;
  // The deadline was set before the connect, so a connect of 500 ms leaves the request 1500 of its
  // 2000 ms.
  const ExchangeResult asked = server.Exchange(
      PrintConnection::Wait::kRequest,
      [&](http_t* http) {
        destination = cups->getNamedDest(http, nullptr, nullptr);
        return destination != nullptr;
      },
      deadline);
  view.server =
      asked.What() == Outcome::kTimedOut ? DestinationView::Server::kTooSlow : DestinationView::Server::kAnswered;
  // The pointer is tested, not the result: a destination may have come although the exchange was
  // cut short, and it must be freed either way.
  if (destination != nullptr) {
    view.found = true;
    view.accepting = OptionOf(*cups, *destination, "printer-is-accepting-jobs") == "true";
    view.state = static_cast<int>(LeadingNumber(OptionOf(*cups, *destination, "printer-state").c_str()).value_or(0));
    view.reasons = OptionOf(*cups, *destination, "printer-state-reasons");
    cups->freeDests(1, destination);
  }
  return view;
}

int OpenPrintJob() {
  ShowScreenBeforeWait();
  const CupsLibrary* cups = LoadCupsLibrary();
  if (cups == nullptr) return ENOENT;
  // A job still held is destroyed first, which cancels it if its document is open. After a failed
  // Open, runJob stays set but closed: later writes get EBADF, or 0 where Ctrl-C broke it off.
  runJob.emplace(*cups, TheLoginQuestion());
  return runJob->Open().IoCode();
}

int SendToPrintJob(std::string_view bytes) {
  if (!runJob) return EBADF;
  ShowScreenBeforeWait();
  return runJob->Send(bytes).IoCode();
}

int FinishPrintJob() {
  if (!runJob) return 0;
  ShowScreenBeforeWait();  // the end of the job: the server may take long to accept it
  return runJob->Finish().IoCode();
}

void FinishOrCancelPrintJob() {
  if (!runJob) return;
  ShowScreenBeforeWait();
  runJob->FinishOrCancel();
  runJob.reset();
}

}  // namespace platform
