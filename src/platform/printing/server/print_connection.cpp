#include "platform/printing/server/print_connection.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/printing/server/print_status_code.h"
#include "platform/printing/server/server_lookup.h"
#include "platform/printing/server/wait_signals.h"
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

ExchangeResult PrintConnection::Connect() {
  const ServerConnection server = ConnectToServer(cups_, kPrintServerTimeout, Breaking::kYes);
  http_ = server.http;
  timedOut_ = server.tooSlow;
  if (http_ != nullptr) {
    cups_.setTimeout(http_, kWaitSlice.count(), KeepWaiting, this);
    cups_.setPasswordCallback(AnswerLogin, this);
  }
  return Result(Wait::kRequest, http_ != nullptr);
}

PrintConnection::~PrintConnection() {
  password_.Wipe();
  if (http_ == nullptr) return;
  // No login is asked for a connection that has gone (the library's own prompt neither).
  cups_.setPasswordCallback(AnswerLogin, nullptr);
  cups_.close(http_);
}

void PrintConnection::Password::Wipe() { ::explicit_bzero(text, sizeof text); }

PrintConnection::Guard::Guard(PrintConnection& connection, Wait wait, std::optional<steady_clock::time_point> deadline)
    : connection_(connection), wait_(wait) {
  PrintConnection& c = connection_;
  c.breakable_ = wait != Wait::kLast;
  std::chrono::milliseconds timeout = c.breakable_ ? kPrintServerTimeout : kLastExchangeTimeout;
  c.cups_.setTimeout(c.http_, (c.breakable_ ? kWaitSlice : kLastExchangeSlice).count(), KeepWaiting, &c);
  // The server checks the login of each request again before it reads or answers it.
  if (c.breakable_ && c.loggedIn_) timeout = std::max(timeout, kLoginAnswerTimeout);
  c.silence_.Start(steady_clock::now(), timeout);
  c.deadline_ = deadline;
  c.timedOut_ = false;
  if (wait_ == Wait::kRequest) {
    ShutDownAtBreak(c.cups_.fd(c.http_));
    StopAtOnceAtCtrlZ(true);
  }
}

PrintConnection::Guard::~Guard() {
  if (wait_ == Wait::kRequest) {
    ShutDownAtBreak(-1);
    StopAtOnceAtCtrlZ(false);
  }
  connection_.password_.Wipe();  // the library keeps its own form of it for the connection's later requests
}

bool PrintConnection::CutByBreak() const { return breakable_ && BreakCame(); }

ExchangeResult PrintConnection::Result(Wait wait, bool did) const {
  // A break during a request shut its socket: what the library says of the request no longer tells.
  // A write the server took whole stands.
  if (CutByBreak() && (wait == Wait::kRequest || !did)) return ExchangeResult::Broken();
  if (timedOut_) return ExchangeResult::TimedOut();
  if (serverLost_) return ExchangeResult::Refused(ECONNREFUSED);
  if (did) return ExchangeResult::Done();
  return ExchangeResult::Refused(IoCodeForPrintStatus(cups_.lastError(), AnswerStatus()));
}

http_status_t PrintConnection::AnswerStatus() const {
  if (http_ == nullptr) return HTTP_STATUS_ERROR;
  const http_status_t read = cups_.httpStatus(http_);
  if (read != HTTP_STATUS_CONTINUE) return read;
  char start[16] = {};  // "HTTP/1.1 413 "
  const ssize_t got = ::recv(cups_.fd(http_), start, sizeof start - 1, MSG_PEEK | MSG_DONTWAIT);
  int status = 0;
  if (got <= 0 || std::sscanf(start, "HTTP/%*d.%*d %d", &status) != 1) return HTTP_STATUS_ERROR;
  return static_cast<http_status_t>(status);
}

// Returns no password, as the library's own prompt does at Ctrl-C, when the user gives up, where no
// login can be asked, and where the server takes no connection for the answer; the library's call then
// returns with the server's refusal, which the exchange's result tells from a server gone.
const char* PrintConnection::AnswerLogin(const char* question, http_t*, const char*, const char*, void* connection) {
  auto* self = static_cast<PrintConnection*>(connection);
  if (self == nullptr || self->askLogin_ == nullptr || !self->breakable_ || self->CutByBreak()) return nullptr;
  if (self->loginGivenUp_ || self->logins_ == kLoginTries) return nullptr;  // refused three times
  ++self->logins_;
  const std::size_t user = std::strlen(self->cups_.user());
  const std::size_t mostBytes = kMostLoginBytes > user + 1 ? kMostLoginBytes - user - 1 : 0;
  const auto asked = steady_clock::now();
  const std::size_t answered = self->askLogin_(question, std::span(self->password_.text, mostBytes + 1));
  if (self->deadline_) *self->deadline_ += steady_clock::now() - asked;  // the user's time is not the server's
  if (answered == 0 || self->CutByBreak()) {
    self->password_.Wipe();
    self->loginGivenUp_ = true;  // for the connection's later requests too
    return nullptr;
  }
  // The library sends the answer on a new connection, which it makes with half a minute's wait of its
  // own that nothing cuts short: a server that no longer takes one is found out here, within the bound.
  const ServerConnection again = ConnectToServer(self->cups_, kPrintServerTimeout, Breaking::kYes);
  if (again.http == nullptr) {
    self->password_.Wipe();
    self->serverLost_ = true;
    self->timedOut_ = again.tooSlow;
    return nullptr;
  }
  self->cups_.close(again.http);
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
  if (self.CutByBreak()) return 0;
  const auto beforeStop = steady_clock::now();
  if (self.breakable_ && StopIfSuspended()) {
    const auto resumed = steady_clock::now();
    self.silence_.Resumed(resumed);  // the stop is not the server's silence
    if (self.deadline_) *self.deadline_ += resumed - beforeStop;
    if (self.CutByBreak()) return 0;
  }
  const auto now = steady_clock::now();
  if (self.silence_.Look(now, self.Unsent()) && !(self.deadline_ && now >= *self.deadline_)) return 1;
  self.timedOut_ = true;
  return 0;
}

}  // namespace platform
