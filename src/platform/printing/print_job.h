#pragma once
// One print job ("Numbers tests", plain text, its sheets laid out in whole tests) on the default
// destination, and its one document. Opened with the printing library and the login question handed
// to it; it hands each test's bytes to the server at once, and finishes the document so that the
// server prints it. Ctrl-C fails nothing: what it keeps from being sent is not sent, and the job
// stays for the run's end (FinishOrCancel), which prints the tests sent before it. A job whose
// request Ctrl-C cut short, or whose write it ended while the server was not taking the bytes, cannot
// be finished, and neither can one the server refused or left unanswered: it is cancelled at once.
// A job that goes unfinished is cancelled, so that nothing half-made is left queued.

#include <optional>
#include <string>
#include <string_view>

#include "platform/printing/server/cups_library.h"
#include "platform/printing/server/exchange_result.h"
#include "platform/printing/server/print_connection.h"
#include "platform/printing/server/user_side.h"

namespace platform {

class PrintJob {
 public:
  PrintJob(const CupsLibrary& cups, LoginQuestion askLogin) : cups_(cups), askLogin_(askLogin) {}
  ~PrintJob() { Abandon(); }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Creates the job and starts its document.
  ExchangeResult Open();
  ExchangeResult Send(std::string_view bytes);
  // Finishes the document; the job is done with then. Not begun once Ctrl-C has come; nothing to do
  // for a job that is not open.
  ExchangeResult Finish();
  // At the run's end: the document is finished within the last exchange's short time, which Ctrl-C
  // does not cut; else the job is cancelled.
  void FinishOrCancel();

 private:
  // Keeps the job where the exchange left the connection sound; else gives it up.
  ExchangeResult Kept(ExchangeResult result);
  ExchangeResult GivenUp(ExchangeResult result);
  // Drops the connection (the server discards the unfinished document) and cancels the job.
  void Abandon();
  bool DocumentFinished(http_t* http) const;

  const CupsLibrary& cups_;
  LoginQuestion askLogin_;
  std::optional<PrintConnection> server_;  // while the document is open
  std::string destination_;
  int id_ = 0;              // once the server has created it
  bool brokenOff_ = false;  // Ctrl-C gave the job up: later writes send nothing, and fail nothing
};

}  // namespace platform
