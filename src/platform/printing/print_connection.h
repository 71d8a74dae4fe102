#pragma once
// One connection to the print server, every wait of which is bounded. A login the server asks for is
// asked through the question the connection was given (user_side.h); an empty answer, or a fourth
// refusal, gives the request up (not allowed), and so does Ctrl-C at the question: the library's call
// returns, and the caller sees the break. An exchange with the server (a
// request and its answer, or a write) gives up when the server has been silent for its time (see
// silence_bound.h); Ctrl-Z during a wait stops the program at once: at the wait's next look at the
// clock, or in the signal's handler during the connect and a request, where the library waits up to
// a second for the go-ahead without looking. While a request
// is under way, Ctrl-C shuts the socket down, which ends any wait of the printing library on it at
// once: the library waits up to a second for a request's go-ahead without looking at the clock. A
// write that waits for the server gives up at Ctrl-C at its next look at the clock; one that the
// server takes at once is not cut. So Ctrl-C outside a request leaves the connection sound, and the
// run's end can still finish the job on it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/printing/cups_library.h"
#include "platform/printing/silence_bound.h"
#include "platform/printing/user_side.h"

namespace platform {

// How long the server may take over one exchange before it is given up; a frozen server must not
// hang the run. Within it, the printing library waits up to a second of its own for the server's
// go-ahead to a request; a document's start does only that.
inline constexpr std::chrono::milliseconds kPrintServerTimeout{2000};
// How long the last exchange of a run that Ctrl-C or an error ends may take: a local server answers in
// a few milliseconds. With the cancel that follows where it fails (job_cancel.cpp, twice 25 ms), the
// run still ends within 100 ms of Ctrl-C.
inline constexpr std::chrono::milliseconds kLastExchangeTimeout{40};
// How long the server may take over one check of a login: servers take a few seconds to check one (a
// PAM module's delay), and wait a few before they refuse a wrong one. A request that carries a login
// may be checked twice: the server checks its head before it lets a document come, then the whole
// request; and the printing library sends a refused password twice before it asks again. Every
// request of a connection with a login is checked again, so each of its exchanges is waited for that
// long.
inline constexpr std::chrono::milliseconds kLoginCheckTimeout{6000};
inline constexpr int kLoginChecks = 2;
inline constexpr std::chrono::milliseconds kLoginAnswerTimeout = kLoginChecks * kLoginCheckTimeout;
// The most bytes of "user:password" the printing library sends: it encodes them into 256 bytes of
// base64, and cuts what does not fit.
inline constexpr std::size_t kMostLoginBytes = 191;
// How many times a login is asked on one connection before it is given up.
inline constexpr int kLoginTries = 3;

class PrintConnection {
 public:
  // Connects to the server that the printing library's rules name, within the server timeout; Ctrl-C
  // ends the connect. A login is asked with `askLogin`; none is given without it. One connection at a
  // time: the library keeps one login callback for all.
  PrintConnection(const CupsLibrary& cups, LoginQuestion askLogin);
  ~PrintConnection();
  PrintConnection(const PrintConnection&) = delete;
  PrintConnection& operator=(const PrintConnection&) = delete;

  bool Connected() const { return http_ != nullptr; }
  http_t* Http() const { return http_; }
  // Starts the clock for one request and its answer, which Ctrl-C cuts short until EndExchange;
  // Ctrl-C that has already come cuts it at once. With a deadline, it gives up then too, whatever the
  // server says meanwhile (time the program was stopped aside): the probe's whole bound.
  void StartExchange(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
  void EndExchange();
  // Starts the clock for handing over bytes of the document.
  void StartWrite();
  // Starts the exchange that ends the run: kLastExchangeTimeout, and Ctrl-C does not cut it.
  void StartLastExchange();
  // The status of an answer that has come but was not read (HTTP_STATUS_ERROR for none).
  http_status_t UnreadAnswer() const;
  // The connect or the last exchange ran out of time.
  bool TimedOut() const { return timedOut_; }
  // The login the connection's requests carry ("Basic ..."), for a request sent on a connection of its
  // own; empty when the server asked for none.
  std::string Login() const;

 private:
  static int KeepWaiting(http_t*, void* connection);
  static const char* AnswerLogin(const char* question, http_t*, const char* method, const char* resource,
                                 void* connection);
  void Start(std::chrono::milliseconds timeout, bool breakable);
  std::optional<int> Unsent() const;  // the bytes still in the socket on their way to the server

  // The answer, kept only for the request that carries it.
  struct Password {
    char text[kMostLoginBytes + 1] = {};
    void Wipe();
  };

  const CupsLibrary& cups_;
  LoginQuestion askLogin_;
  http_t* http_ = nullptr;
  SilenceBound silence_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool breakable_ = true;  // a wait gives up at Ctrl-C
  bool timedOut_ = false;
  // A login is asked for the connection, not for each request: the library keeps it for the requests
  // after the first.
  int logins_ = 0;
  bool loginGivenUp_ = false;  // an empty answer
  bool loggedIn_ = false;      // a password went out: every request carries it, and is checked again
  Password password_;
};

}  // namespace platform
