#pragma once
// A print server on TCP (127.0.0.1) that asks its first request for a login, then takes no connection
// more: its queue of connections not yet accepted is full, so that a connect to it waits until the
// connecting side gives up. The printing library sends the answer to a login on a new connection.

#include <string>
#include <thread>

namespace test_support {

class LoginThenDeafServer {
 public:
  LoginThenDeafServer();
  ~LoginThenDeafServer();
  LoginThenDeafServer(const LoginThenDeafServer&) = delete;
  LoginThenDeafServer& operator=(const LoginThenDeafServer&) = delete;

  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }  // as CUPS_SERVER names it

 private:
  void Serve();

  int listener_ = -1;
  int filler_ = -1;  // the connection that keeps the queue full
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;  // last: it stops first
};

}  // namespace test_support
