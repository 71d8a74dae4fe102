#pragma once
// The system's default print destination, through the printing service: what the printer probe sees
// of it, and the one print job of the run that the printer device PRN stands for. The destination and
// the server are the ones the printing library's own rules name (LPDEST, PRINTER, lpoptions, the
// server's default; CUPS_SERVER, client.conf); the program configures nothing of this itself.
//
// The run's print job (print_job.h) is opened, written and finished here; the run's end finishes or
// cancels a job still open.

#include <string>
#include <string_view>

namespace platform {

struct DestinationView {
  enum class Server { kAnswered, kNoAnswer, kTooSlow };
  Server server = Server::kNoAnswer;
  bool found = false;      // there is a default destination
  bool accepting = false;  // it accepts jobs
  int state = 0;           // 3 idle, 4 processing, 5 stopped
  std::string reasons;     // its state reasons, comma-separated ("none" when there are none)
};

DestinationView ProbeDefaultDestination();

// Each returns 0 or the I/O code the run records; Ctrl-C fails nothing.
int OpenPrintJob();
int SendToPrintJob(std::string_view bytes);
// Finishes the job, so that the server prints it. Nothing to do when no job is open, nor once Ctrl-C
// has come: the break's end finishes it.
int FinishPrintJob();
// At the run's end, a job still open: finished within a short time, so that the tests sent print, or
// else cancelled.
void FinishOrCancelPrintJob();

}  // namespace platform
