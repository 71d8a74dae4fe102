#include "util/printer_status.h"

#include <string_view>

#include "platform/base/text_fields.h"
#include "platform/runtime/run_checks.h"

namespace util {
namespace {

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The reasons the print service sets while it goes about its work, which do not keep a job from being
// queued: it connects to the device, waits for a job to complete, hands a job on to another server.
bool Informational(std::string_view reason) {
  constexpr std::string_view kInformational[] = {
      "connecting-to-device",     "cups-waiting-for-job-completed", "cups-remote-pending",
      "cups-remote-pending-held", "processing-to-stop-point",       "moving-to-paused",
  };
  for (const std::string_view known : kInformational) {
    if (reason == known) return true;
  }
  return false;
}

// A reason of the warning or report severity stops no job: an idle queue may keep one from an earlier
// job (media-empty-warning) until its next job clears it.
bool Harmless(std::string_view reason) { return EndsWith(reason, "-report") || EndsWith(reason, "-warning"); }

}  // namespace

std::uint8_t PrinterStatusFor(const platform::DestinationView& destination) {
  GUARD_STACK();
  using Server = platform::DestinationView::Server;
  if (destination.server == Server::kNoAnswer) return 0x09;  // time-out and I/O error: nobody there
  if (destination.server == Server::kTooSlow) return 0x01;   // time-out
  if (!destination.found) return 0x08;                       // I/O error: no printer to speak of
  if (!destination.accepting) return 0x88;                   // not busy, but not selected
  if (destination.state == 5) return 0x80;                   // stopped: not selected
  const std::string_view reasons = destination.reasons;
  if (platform::AnyListed(reasons, [](std::string_view r) {
        return !Harmless(r) &&
               (StartsWith(r, "media-empty") || StartsWith(r, "media-needed") || StartsWith(r, "media-jam"));
      })) {
    return 0xA8;  // out of paper
  }
  if (platform::AnyListed(reasons, [](std::string_view r) {
        return StartsWith(r, "offline") || StartsWith(r, "shutdown") || EndsWith(r, "-error");
      })) {
    return 0x88;
  }
  const bool working = destination.state == 3 || destination.state == 4;  // processing queues the job
  const bool onlyHarmlessReasons = !platform::AnyListed(
      reasons, [](std::string_view r) { return r != "none" && !Harmless(r) && !Informational(r); });
  // A reason with no severity of its own counts as an error, as the printing service's protocol has it.
  return working && onlyHarmlessReasons ? kPrinterReadyStatus : 0x88;
}

bool PrinterReady() {
  GUARD_STACK();
  return PrinterStatusFor(platform::ProbeDefaultDestination()) == kPrinterReadyStatus;
}

}  // namespace util
