#pragma once
// The system's default print destination, through the printing service: what the printer probe sees
// of it, and the one print job of the run that the printer device PRN stands for. The destination and
// the server are the ones the printing library's own rules name (LPDEST, PRINTER, lpoptions, the
// server's default; CUPS_SERVER, client.conf); the program configures nothing of this itself.

#include <chrono>
#include <string>
#include <string_view>

namespace platform {

// How long the probe waits for the server to answer; a frozen server must not hang the menu. The
// printing library waits one second of its own first, so the probe gives up after about three.
inline constexpr std::chrono::milliseconds kPrintServerTimeout{2000};

struct DestinationView {
  enum class Server { kAnswered, kNoAnswer, kTooSlow };
  Server server = Server::kNoAnswer;
  bool found = false;       // there is a default destination
  bool accepting = false;   // it accepts jobs
  int state = 0;            // 3 idle, 4 processing, 5 stopped
  std::string reasons;      // its state reasons, comma-separated ("none" when there are none)
};

DestinationView ProbeDefaultDestination();

// Opens the job ("Numbers tests", plain text) and its one document; returns 0 or an errno.
int OpenPrintJob();
// Hands bytes to the server; returns 0 or an errno.
int SendToPrintJob(std::string_view bytes);
// Finishes the document, so that the server prints the job. Nothing to do when no job is open.
void FinishPrintJob();

}  // namespace platform
