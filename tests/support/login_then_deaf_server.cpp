/*
 * Accepts one TCP connection on loopback, reads a request's headers and answers 401, leaving the
 * listening queue full so that the client's next connect hangs. The constructor opens the sockets
 * and starts a thread that runs Serve; the destructor wakes that thread through stopPipe_, joins
 * it and only then closes the descriptors they share.
 */
#include "support/login_then_deaf_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace test_support {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

LoginThenDeafServer::LoginThenDeafServer() {
  // Port 0 lets the kernel pick a free port; getsockname writes it back into address for port_.
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A backlog of none: one connection waiting to be accepted fills the queue.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 ||
      listen(listener_, 0) < 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) < 0 ||
      pipe2(stopPipe_, O_CLOEXEC) < 0) {
    const std::string error = std::strerror(errno);
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("login-then-deaf server: " + error);
  }
  port_ = ntohs(address.sin_port);
  // Started last, because Serve reads listener_, stopPipe_ and port_ without a lock.
  thread_ = std::thread([this] { Serve(); });
}

LoginThenDeafServer::~LoginThenDeafServer() {
  const char stop = 's';
  // Serve polls this byte but never reads it, so one write ends every later poll too.
  [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &stop, 1);
  thread_.join();
  for (const int fd : {stopPipe_[0], stopPipe_[1], listener_, filler_}) {
    if (fd >= 0) close(fd);
  }
}

void LoginThenDeafServer::Serve() {
  pollfd watched[2] = {{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
  if (poll(watched, 2, -1) <= 0 || watched[0].revents != 0) return;
  const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  std::string request;
  char bytes[4096];
  // The blank line ending the headers may arrive split over several reads, so the whole text is
  // searched each time.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd reading[2] = {{stopPipe_[0], POLLIN, 0}, {client, POLLIN, 0}};
    if (poll(reading, 2, -1) <= 0 || reading[0].revents != 0) break;
    const ssize_t got = recv(client, bytes, sizeof bytes, 0);
    if (got <= 0) break;
    request.append(bytes, static_cast<std::size_t>(got));
  }
  // The queue is full before the login is asked, so that the answer's connection finds it so.
  const sockaddr_in self = Loopback(port_);
  filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The kernel completes this connect without an accept, so the thread does not wait on itself.
  if (filler_ < 0 || connect(filler_, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
    close(client);  // no login asked: the test sees no question
    return;
  }
  static constexpr char kLogin[] =
      "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\nContent-Length: 0\r\n"
      "Connection: close\r\n\r\n";
  // The length leaves out the terminating NUL; MSG_NOSIGNAL keeps a vanished client from raising
  // SIGPIPE.
  [[maybe_unused]] const ssize_t sent = send(client, kLogin, sizeof kLogin - 1, MSG_NOSIGNAL);
  pollfd waiting = {stopPipe_[0], POLLIN, 0};
  poll(&waiting, 1, -1);
  close(client);
}

}  // namespace test_support
