#pragma once
// One connection to the print server, every wait of which is bounded, and every exchange on which
// goes through one guard (Exchange) that gives one result: done, not begun, broken, timed out or
// refused. A login the server asks for is asked through the question the connection was given
// (user_side.h); an empty answer, a fourth refusal or Ctrl-C at the question gives the request up
// (not allowed): the library's call returns, and its result is the refusal or the break.
//
// An exchange gives up when the server has been silent for its time (see silence_bound.h). Ctrl-Z
// during a wait stops the program at once: at the wait's next look at the clock, or in the signal's
// handler during the connect and a request, where the library waits up to a second for the go-ahead
// without looking. While a request is under way, Ctrl-C shuts the socket down, which ends any wait
// of the library on it at once. A write that waits for the server gives up at Ctrl-C at its next look
// at the clock; one that the server takes at once is not cut. So Ctrl-C outside a request leaves the
// connection sound, and the run's end can still finish the job on it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/printing/server/cups_library.h"
#include "platform/printing/server/exchange_result.h"
#include "platform/printing/server/silence_bound.h"
#include "platform/printing/server/user_side.h"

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
  // What an exchange waits for: a request and its answer (the library may wait a second for the
  // server's go-ahead without looking at the clock, so Ctrl-C shuts the socket down and Ctrl-Z stops
  // the program in its handler meanwhile); bytes of the document handed over; the exchange that ends
  // the run (kLastExchangeTimeout, and Ctrl-C does not cut it).
  enum class Wait { kRequest, kWrite, kLast };

  // No I/O until Connect. A login is asked with `askLogin`; none is given without it. One connection
  // at a time: the library keeps one login callback for all.
  PrintConnection(const CupsLibrary& cups, LoginQuestion askLogin) : cups_(cups), askLogin_(askLogin) {}
  ~PrintConnection();
  PrintConnection(const PrintConnection&) = delete;
  PrintConnection& operator=(const PrintConnection&) = delete;

  // Connects to the server that the printing library's rules name, within the server timeout; Ctrl-C
  // ends the connect.
  ExchangeResult Connect();

  // One exchange with the connected server: `call(http)` makes the library's calls and says whether
  // they did what was asked; what came of it says the rest. Ctrl-C that has already come leaves it
  // not begun. With a deadline, it gives up then too, whatever the server says meanwhile (time the
  // program was stopped aside): the probe's whole bound.
  template <typename Call>
  ExchangeResult Exchange(Wait wait, Call call,
                          std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
    const Guard guard(*this, wait, deadline);
    if (CutByBreak()) return ExchangeResult::NotBegun();
    return Result(wait, call(http_));
  }

  // The login the connection's requests carry ("Basic ..."), for a request sent on a connection of its
  // own; empty when the server asked for none.
  std::string Login() const;

 private:
  // Sets the exchange's clock and the signal handler's toggles for its wait, and clears them at its
  // end, with the password the library no longer needs.
  class Guard {
   public:
    Guard(PrintConnection& connection, Wait wait, std::optional<std::chrono::steady_clock::time_point> deadline);
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    PrintConnection& connection_;
    Wait wait_;
  };

  static int KeepWaiting(http_t*, void* connection);
  static const char* AnswerLogin(const char* question, http_t*, const char* method, const char* resource,
                                 void* connection);
  // Ctrl-C has come, and the wait under way gives up at it.
  bool CutByBreak() const;
  ExchangeResult Result(Wait wait, bool did) const;
  // The server's answer: the one the library read, else one the server sent before it closed the
  // connection on a document it refused (its spool full: 413), which the library never reads.
  http_status_t AnswerStatus() const;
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
  bool serverLost_ = false;    // the server took no connection for the answer to its login
  Password password_;
};

}  // namespace platform
