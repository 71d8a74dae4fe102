#pragma once
// What came of one exchange with the print server: done; not begun, Ctrl-C having come before it
// (nothing was asked of the server, so the connection is as it was); cut short by Ctrl-C; given up
// when the server said nothing for its time; or refused (the server's answer, or no answer at all, as
// an I/O code).

#include <cerrno>

namespace platform {

class ExchangeResult {
 public:
  enum class Outcome { kDone, kNotBegun, kBroken, kTimedOut, kRefused };

  static ExchangeResult Done() { return ExchangeResult(Outcome::kDone, 0); }
  static ExchangeResult NotBegun() { return ExchangeResult(Outcome::kNotBegun, 0); }
  static ExchangeResult Broken() { return ExchangeResult(Outcome::kBroken, 0); }
  static ExchangeResult TimedOut() { return ExchangeResult(Outcome::kTimedOut, ETIMEDOUT); }
  static ExchangeResult Refused(int ioCode) { return ExchangeResult(Outcome::kRefused, ioCode); }

  Outcome What() const { return outcome_; }
  bool IsDone() const { return outcome_ == Outcome::kDone; }
  // The connection is as sound as before the exchange.
  bool LeftSound() const { return outcome_ == Outcome::kDone || outcome_ == Outcome::kNotBegun; }
  // The I/O code the run records: none for a break, which fails nothing (the run ends at the
  // console's next operation).
  int IoCode() const { return ioCode_; }

 private:
  ExchangeResult(Outcome outcome, int ioCode) : outcome_(outcome), ioCode_(ioCode) {}

  Outcome outcome_;
  int ioCode_;
};

}  // namespace platform
