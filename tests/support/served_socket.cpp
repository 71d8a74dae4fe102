/*
 * Sets up a listening Unix socket with a stop pipe beside it, and takes both down again. Start
 * hands the serving function to the thread; the destructor wakes that thread through the pipe and
 * joins it before closing the descriptors it uses.
 */
#include "support/served_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace test_support {

sockaddr_un UnixAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too: with Linux's field of 108 bytes, the longest path has 107
  // characters.
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

ServedSocket::ServedSocket(std::string path, const std::string& what) : path_(std::move(path)) {
  const sockaddr_un address = UnixAddress(path_);
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 ||
      listen(listener_, 16) < 0 || pipe2(stopPipe_, O_CLOEXEC) < 0) {
    // Copied before close, which may overwrite errno.
    const std::string error = std::strerror(errno);
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error(what + " on " + path_ + ": " + error);
  }
}

ServedSocket::~ServedSocket() {
  const char stop = 's';
  // One byte makes StopFd() readable, the signal for the serving function to return; without it
  // the join could wait for ever.
  [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &stop, 1);
  if (thread_.joinable()) thread_.join();
  close(stopPipe_[0]);
  close(stopPipe_[1]);
  close(listener_);
  unlink(path_.c_str());
}

void ServedSocket::Start(std::function<void()> serve) { thread_ = std::thread(std::move(serve)); }

}  // namespace test_support
