#include "platform/printing/print_connection.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/printing/server_lookup.h"
#include "platform/printing/wait_signals.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {
namespace {

using std::chrono::steady_clock;

// How often a wait looks at its clock. The printing library also takes it as the longest pause it
// allows within an answer once the answer has begun, whatever the clock says: 10 ms would give up on a
// busy server's answer half sent, so only the last exchange, which must end within its 40 ms, looks
// that often.
constexpr std::chrono::duration<double> kWaitSlice{0.1};
constexpr std::chrono::duration<double> kLastExchangeSlice{0.01};

}  // namespace

PrintConnection::PrintConnection(const CupsLibrary& cups, LoginQuestion askLogin) : cups_(cups), askLogin_(askLogin) {
  const auto start = steady_clock::now();
  ServerAddresses server = LookUpServer(cups_.server(), cups_.port(), kPrintServerTimeout, Breaking::kYes);
  using Outcome = ServerAddresses::Outcome;
  if (server.outcome != Outcome::kLocal && server.outcome != Outcome::kFound) {
    timedOut_ = server.outcome == Outcome::kTooSlow;
    return;
  }
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(kPrintServerTimeout - (steady_clock::now() - start));
  // The connect looks at Ctrl-C's flag only: Ctrl-Z stops the program in its handler meanwhile.
  StopAtOnceAtCtrlZ(true);
  http_ = cups_.connect(cups_.server(), cups_.port(), server.List(), AF_UNSPEC, cups_.encryption(), 1,
                        std::max(1, static_cast<int>(left.count())), BreakCancelFlag());
  StopAtOnceAtCtrlZ(false);
  if (http_ == nullptr) {
    timedOut_ = !BreakPending() && steady_clock::now() - start >= kPrintServerTimeout;
    return;
  }
  cups_.setTimeout(http_, kWaitSlice.count(), KeepWaiting, this);
  cups_.setPasswordCallback(AnswerLogin, this);
}

http_status_t PrintConnection::UnreadAnswer() const {
  char start[16] = {};  // "HTTP/1.1 413 "
  const ssize_t got = ::recv(cups_.fd(http_), start, sizeof start - 1, MSG_PEEK | MSG_DONTWAIT);
  int status = 0;
  if (got <= 0 || std::sscanf(start, "HTTP/%*d.%*d %d", &status) != 1) return HTTP_STATUS_ERROR;
  return static_cast<http_status_t>(status);
}

PrintConnection::~PrintConnection() {
  password_.Wipe();
  if (http_ == nullptr) return;
  EndExchange();
  // No login is asked for a connection that has gone (the library's own prompt neither).
  cups_.setPasswordCallback(AnswerLogin, nullptr);
  cups_.close(http_);
}

void PrintConnection::Password::Wipe() { ::explicit_bzero(text, sizeof text); }

void PrintConnection::StartExchange(std::optional<steady_clock::time_point> deadline) {
  Start(kPrintServerTimeout, true);
  deadline_ = deadline;
  ShutDownAtBreak(cups_.fd(http_));
  // The library's wait for a request's go-ahead looks neither at the clock nor at the signals.
  StopAtOnceAtCtrlZ(true);
  if (BreakPending()) ::shutdown(cups_.fd(http_), SHUT_RDWR);  // Ctrl-C came before the request
}

void PrintConnection::EndExchange() {
  ShutDownAtBreak(-1);
  StopAtOnceAtCtrlZ(false);
  password_.Wipe();  // the library keeps its own form of it for the connection's later requests
}

void PrintConnection::StartWrite() {
  EndExchange();
  Start(kPrintServerTimeout, true);
}

void PrintConnection::StartLastExchange() {
  EndExchange();
  Start(kLastExchangeTimeout, false);
}

void PrintConnection::Start(std::chrono::milliseconds timeout, bool breakable) {
  cups_.setTimeout(http_, (timeout < kWaitSlice ? kLastExchangeSlice : kWaitSlice).count(), KeepWaiting, this);
  // The server checks the login of each request again before it reads or answers it.
  if (breakable && loggedIn_) timeout = std::max(timeout, kLoginAnswerTimeout);
  silence_.Start(steady_clock::now(), timeout);
  deadline_.reset();
  breakable_ = breakable;
  timedOut_ = false;
}

// Returns no password, as the library's own prompt does at Ctrl-C, when the user gives up, and where no
// login can be asked; the library's call then returns with the server's refusal.
const char* PrintConnection::AnswerLogin(const char* question, http_t*, const char*, const char*, void* connection) {
  auto* self = static_cast<PrintConnection*>(connection);
  if (self == nullptr || self->askLogin_ == nullptr || !self->breakable_ || BreakPending()) return nullptr;
  if (self->loginGivenUp_ || self->logins_ == kLoginTries) return nullptr;  // refused three times
  ++self->logins_;
  const std::size_t user = std::strlen(self->cups_.user());
  const std::size_t mostBytes = kMostLoginBytes > user + 1 ? kMostLoginBytes - user - 1 : 0;
  const std::size_t answered = self->askLogin_(question, std::span(self->password_.text, mostBytes + 1));
  if (answered == 0 || BreakPending()) {
    self->password_.Wipe();
    self->loginGivenUp_ = true;  // for the connection's later requests too
    return nullptr;
  }
  self->loggedIn_ = true;
  self->silence_.Start(steady_clock::now(), kLoginAnswerTimeout);
  return self->password_.text;
}

std::string PrintConnection::Login() const {
  const char* login = http_ != nullptr ? cups_.authString(http_) : nullptr;
  return login != nullptr ? login : "";
}

std::optional<int> PrintConnection::Unsent() const {
  int bytes = 0;
  if (::ioctl(cups_.fd(http_), SIOCOUTQ, &bytes) != 0) return std::nullopt;
  return bytes;
}

int PrintConnection::KeepWaiting(http_t*, void* connection) {
  auto& self = *static_cast<PrintConnection*>(connection);
  if (self.breakable_ && BreakPending()) return 0;
  const auto beforeStop = steady_clock::now();
  if (self.breakable_ && StopIfSuspended()) {
    const auto resumed = steady_clock::now();
    self.silence_.Resumed(resumed);  // the stop is not the server's silence
    if (self.deadline_) *self.deadline_ += resumed - beforeStop;
    if (BreakPending()) return 0;
  }
  const auto now = steady_clock::now();
  if (self.silence_.Look(now, self.Unsent()) && !(self.deadline_ && now >= *self.deadline_)) return 1;
  self.timedOut_ = true;
  return 0;
}

}  // namespace platform
