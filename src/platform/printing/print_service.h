#pragma once
// The system's default print destination, through the printing service: what the printer probe sees
// of it, and the one print job of the run that the printer device PRN stands for. The destination and
// the server are the ones the printing library's own rules name (LPDEST, PRINTER, lpoptions, the
// server's default; CUPS_SERVER, client.conf); the program configures nothing of this itself.
//
// Every wait on the server is bounded (see print_connection.h) and, but for the run's last, broken by
// Ctrl-C. Ctrl-C fails nothing: later calls send nothing more, the console ends the run at its next
// operation, and the run's end finishes the job with the tests sent before it. A job whose request
// Ctrl-C cut short, or whose write it ended while the server was not taking the bytes, cannot be
// finished: it is cancelled at once.

#include <string>
#include <string_view>

#include "platform/printing/print_connection.h"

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

// Opens the job ("Numbers tests", plain text, its sheets laid out in whole tests) and its one
// document; returns 0 or an I/O code.
int OpenPrintJob();
// Hands the bytes to the server at once; returns 0 or an I/O code.
int SendToPrintJob(std::string_view bytes);
// Finishes the document, so that the server prints the job; returns 0 or an I/O code (a job whose
// end the server refuses is cancelled). Nothing to do when no job is open, nor once Ctrl-C has come:
// the break's end finishes it.
int FinishPrintJob();
// At the run's end, a job still open: its document is finished within the last exchange's short time,
// which Ctrl-C does not cut, so that the tests sent print. Where the server does not take the end in
// that time, or refuses it, the job is cancelled, so that nothing half-made is left queued.
void FinishOrCancelPrintJob();

}  // namespace platform
