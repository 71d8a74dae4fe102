#include "platform/printing/print_job.h"

#include <cerrno>
#include <string>

#include "platform/printing/job_cancel.h"
#include "platform/printing/job_options.h"
#include "platform/printing/job_sheet.h"
#include "platform/printing/paper/page_layout.h"
#include "platform/printing/server/print_status_code.h"

namespace platform {
namespace {

using Wait = PrintConnection::Wait;

constexpr const char* kJobTitle = "Numbers tests";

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

}  // namespace

ExchangeResult PrintJob::Open() {
  Abandon();
  brokenOff_ = false;
  server_.emplace(cups_, askLogin_);
  if (ExchangeResult connected = server_->Connect(); !connected.IsDone()) return GivenUp(connected);
  cups_dest_t* destination = nullptr;
  ExchangeResult result = server_->Exchange(Wait::kRequest, [&](http_t* http) {
    destination = cups_.getNamedDest(http, nullptr, nullptr);
    return destination != nullptr;
  });
  if (!result.IsDone()) {
    if (destination != nullptr) cups_.freeDests(1, destination);  // Ctrl-C came with the answer
    return GivenUp(result);
  }
  destination_ = destination->name;
  JobOptions options(cups_, *destination);
  result = server_->Exchange(Wait::kRequest, [&](http_t* http) {
    AddLayoutOptions(options, JobSheet(cups_, http, *destination, options));
    return true;
  });
  cups_.freeDests(1, destination);
  if (!result.IsDone()) return GivenUp(result);
  result = server_->Exchange(Wait::kRequest, [&](http_t* http) {
    id_ = cups_.createJob(http, destination_.c_str(), kJobTitle, options.Count(), options.Options());
    return id_ != 0;
  });
  if (!result.IsDone()) return GivenUp(result);
  result = server_->Exchange(Wait::kRequest, [&](http_t* http) {
    return cups_.startDocument(http, destination_.c_str(), id_, kJobTitle, CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE;
  });
  return result.IsDone() ? result : GivenUp(result);
}

ExchangeResult PrintJob::Send(std::string_view bytes) {
  if (!server_) return brokenOff_ ? ExchangeResult::NotBegun() : ExchangeResult::Refused(EBADF);
  return Kept(server_->Exchange(Wait::kWrite, [&](http_t* http) {
    // The library holds small writes back; the bytes go to the server now, at the end of their statement.
    return cups_.writeRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE &&
           cups_.flushWrite(http) >= 0;
  }));
}

ExchangeResult PrintJob::Finish() {
  if (!server_) return ExchangeResult::Done();
  const ExchangeResult result =
      Kept(server_->Exchange(Wait::kRequest, [&](http_t* http) { return DocumentFinished(http); }));
  if (result.IsDone()) server_.reset();
  return result;
}

void PrintJob::FinishOrCancel() {
  if (!server_) return;
  if (server_->Exchange(Wait::kLast, [&](http_t* http) { return DocumentFinished(http); }).IsDone()) {
    server_.reset();
  } else {
    Abandon();
  }
}

// Whether the server took the document's end: it answered, with a success. A server that went away
// before its answer leaves the library's last status as it was, a success: the answer tells.
bool PrintJob::DocumentFinished(http_t* http) const {
  return PrintRequestSucceeded(cups_.finishDocument(http, destination_.c_str())) &&
         cups_.httpStatus(http) == HTTP_STATUS_OK;
}

ExchangeResult PrintJob::Kept(ExchangeResult result) { return result.LeftSound() ? result : GivenUp(result); }

ExchangeResult PrintJob::GivenUp(ExchangeResult result) {
  using Outcome = ExchangeResult::Outcome;
  brokenOff_ = result.What() == Outcome::kBroken || result.What() == Outcome::kNotBegun;
  Abandon();
  return result;
}

void PrintJob::Abandon() {
  if (!server_) return;
  const std::string login = server_->Login();
  server_.reset();
  if (id_ != 0) SendCancelJob(cups_, id_, login);
  id_ = 0;
}

}  // namespace platform
