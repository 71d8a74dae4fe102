#include "support/request_proxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace test_support {
namespace {

void SendAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent <= 0) return;  // the other side has gone: so has the connection
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
}

// Where the body of the request whose headers end at `headersEnd` starts its IPP message: after the
// size line of its first chunk, if it is sent in chunks. npos while the bytes are not all there yet.
std::size_t IppStart(const std::string& stream, std::size_t headersEnd) {
  std::size_t at = headersEnd;
  while (at < stream.size() && std::isxdigit(static_cast<unsigned char>(stream[at]))) ++at;
  if (at > headersEnd) {
    if (stream.size() < at + 2) return std::string::npos;
    if (stream.compare(at, 2, "\r\n") == 0) return at + 2;
  }
  return headersEnd;
}

// An IPP answer with `status` to the request whose IPP message starts at `ipp`.
std::string Refusal(const std::string& stream, std::size_t ipp, std::uint16_t status) {
  std::string message = {'\x02', '\x00', static_cast<char>(status >> 8), static_cast<char>(status & 0xFF)};
  message += stream.substr(ipp + 4, 4);  // the request's id
  const auto attribute = [&message](char tag, const std::string& name, const std::string& value) {
    message += tag;
    message += {static_cast<char>(name.size() >> 8), static_cast<char>(name.size() & 0xFF)};
    message += name;
    message += {static_cast<char>(value.size() >> 8), static_cast<char>(value.size() & 0xFF)};
    message += value;
  };
  message += '\x01';  // operation attributes
  attribute('\x47', "attributes-charset", "utf-8");
  attribute('\x48', "attributes-natural-language", "en");
  message += '\x03';  // end of attributes
  return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(message.size()) +
         "\r\n\r\n" + message;
}

}  // namespace

// One client's connection and the proxy's own to the server. The client's bytes are kept, so that a
// request is looked at whole before any of it is passed on.
struct RequestProxy::Connection {
  enum class State { kPassing, kStalled, kTakingRequest, kRefused };
  int client = -1;
  int server = -1;
  State state = State::kPassing;
  std::string fromClient;
  std::size_t passed = 0;   // of fromClient, passed on to the server
  std::size_t scanned = 0;  // of fromClient, looked at for request heads
  std::size_t heldIpp = 0;  // where the held request's IPP message starts

  ~Connection() {
    if (client >= 0) close(client);
    if (server >= 0) close(server);
  }
};

RequestProxy::RequestProxy(std::string socketPath, std::string serverSocketPath, std::uint16_t operation,
                           AtRequest action, std::uint16_t refusal)
    : serverSocketPath_(std::move(serverSocketPath)),
      operation_(operation),
      action_(action),
      refusal_(refusal),
      served_(std::move(socketPath), "request proxy") {
  served_.Start([this] { Serve(); });
}

RequestProxy::~RequestProxy() = default;

void RequestProxy::Serve() {
  std::vector<std::unique_ptr<Connection>> connections;
  const sockaddr_un server = UnixAddress(serverSocketPath_);
  for (;;) {
    std::vector<pollfd> watched = {{served_.StopFd(), POLLIN, 0}, {served_.Listener(), POLLIN, 0}};
    for (const auto& connection : connections) {
      watched.push_back({connection->client, POLLIN, 0});
      watched.push_back({connection->state == Connection::State::kPassing ? connection->server : -1, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents != 0) return;
    const std::size_t polled = connections.size();
    if (watched[1].revents != 0) {
      auto connection = std::make_unique<Connection>();
      connection->client = accept4(served_.Listener(), nullptr, nullptr, SOCK_CLOEXEC);
      connection->server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connection->client >= 0 &&
          connect(connection->server, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0) {
        connections.push_back(std::move(connection));
      }
    }
    for (std::size_t i = 0; i < polled; ++i) {
      Connection& connection = *connections[i];
      bool ended = false;
      char bytes[65536];
      if (watched[2 + 2 * i].revents != 0) {
        const ssize_t got = recv(connection.client, bytes, sizeof bytes, 0);
        if (got <= 0) {
          ended = true;
        } else {
          connection.fromClient.append(bytes, static_cast<std::size_t>(got));
        }
      }
      if (watched[3 + 2 * i].revents != 0) {
        const ssize_t got = recv(connection.server, bytes, sizeof bytes, 0);
        if (got <= 0) {
          ended = true;
        } else {
          SendAll(connection.client, bytes, static_cast<std::size_t>(got));
        }
      }
      // Pass on what the client sent, up to the first request whose head is not all there yet or
      // that is the one to act on.
      std::size_t hold = std::string::npos;
      while (connection.state == Connection::State::kPassing) {
        const std::size_t headersEnd = connection.fromClient.find("\r\n\r\n", connection.scanned);
        if (headersEnd == std::string::npos) break;
        const std::size_t requestStart = connection.fromClient.rfind("POST ", headersEnd);
        const std::size_t ipp = IppStart(connection.fromClient, headersEnd + 4);
        if (ipp == std::string::npos || connection.fromClient.size() < ipp + 8) {
          hold = requestStart;
          break;
        }
        const unsigned operation = static_cast<unsigned char>(connection.fromClient[ipp + 2]) << 8 |
                                   static_cast<unsigned char>(connection.fromClient[ipp + 3]);
        if (operation == operation_) {
          hold = requestStart;
          connection.heldIpp = ipp;
          connection.state =
              action_ == AtRequest::kStall ? Connection::State::kStalled : Connection::State::kTakingRequest;
          sawRequest_ = true;
          // A request not sent in chunks has all of it there: a server that dies at it does so now.
          if (action_ == AtRequest::kClose && ipp == headersEnd + 4) ended = true;
          break;
        }
        connection.scanned = headersEnd + 4;
      }
      if (connection.state == Connection::State::kPassing || hold != std::string::npos) {
        const std::size_t passable = hold == std::string::npos ? connection.fromClient.size() : hold;
        if (passable > connection.passed) {
          SendAll(connection.server, connection.fromClient.data() + connection.passed, passable - connection.passed);
          connection.passed = passable;
        }
      }
      // A request in chunks ends with the empty one; then it is refused, or the connection closed.
      if (!ended && connection.state == Connection::State::kTakingRequest &&
          connection.fromClient.find("\r\n0\r\n\r\n", connection.heldIpp) != std::string::npos) {
        if (action_ == AtRequest::kClose) {
          ended = true;
        } else {
          const std::string refusal = Refusal(connection.fromClient, connection.heldIpp, refusal_);
          SendAll(connection.client, refusal.data(), refusal.size());
          connection.state = Connection::State::kRefused;
        }
      }
      if (ended) {
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        break;  // the poll entries no longer match: look again
      }
    }
  }
}

}  // namespace test_support
