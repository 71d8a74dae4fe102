#pragma once
// A Unix socket that a test's stand-in (a slow link, a request proxy) serves from a thread of its own
// until the object goes: the listening socket, the pipe that tells the thread to stop, the thread. A
// stand-in keeps it as its last member, so that the thread has stopped before the rest of it goes.

#include <sys/un.h>

#include <functional>
#include <string>
#include <thread>

namespace test_support {

sockaddr_un UnixAddress(const std::string& path);  // throws for a path too long

class ServedSocket {
 public:
  // Listens on `path`; `what` names the stand-in in what is thrown when it cannot.
  ServedSocket(std::string path, const std::string& what);
  ~ServedSocket();  // stops the thread, then closes and removes the socket
  ServedSocket(const ServedSocket&) = delete;
  ServedSocket& operator=(const ServedSocket&) = delete;

  void Start(std::function<void()> serve);  // `serve` returns once StopFd() is readable

  const std::string& Path() const { return path_; }
  int Listener() const { return listener_; }
  int StopFd() const { return stopPipe_[0]; }

 private:
  std::string path_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace test_support
