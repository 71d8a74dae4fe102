#pragma once
// One connection to the print server, every wait of which is bounded and broken by Ctrl-C. An
// exchange with the server (a request and its answer, or a write) gives up when it has not ended
// within its time. Ctrl-C shuts the socket down, which ends any wait of the printing library on it at
// once: the library retries a wait that a signal interrupts, and one of its waits takes no limit from
// the connection.

#include <chrono>

#include "platform/cups_library.h"

namespace platform {

// How long the server may take over one exchange before it is given up; a frozen server must not
// hang the run. Within it, the printing library waits up to a second of its own for the server's
// go-ahead to a request; a document's start does only that.
inline constexpr std::chrono::milliseconds kPrintServerTimeout{2000};

class PrintConnection {
 public:
  // Connects to the server that the printing library's rules name, within the server timeout.
  explicit PrintConnection(const CupsLibrary& cups);
  ~PrintConnection();
  PrintConnection(const PrintConnection&) = delete;
  PrintConnection& operator=(const PrintConnection&) = delete;

  bool Connected() const { return http_ != nullptr; }
  http_t* Http() const { return http_; }
  // Starts the clock for one exchange.
  void StartExchange();
  // The connect or the last exchange ran out of time.
  bool TimedOut() const { return timedOut_; }

 private:
  static int KeepWaiting(http_t*, void* connection);

  const CupsLibrary& cups_;
  http_t* http_ = nullptr;
  std::chrono::steady_clock::time_point deadline_{};
  bool timedOut_ = false;
};

}  // namespace platform
