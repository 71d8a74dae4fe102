/*
 * Relays bytes between clients and a server socket, holding back the client's side. One thread
 * runs Serve, which polls for a stop, a new connection or server data, then goes over all links in
 * turn. Server bytes pass at once; client bytes pass freely up to a fixed count, then in small
 * portions, one per time step shared by all links.
 */
#include "support/slow_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace test_support {
namespace {

// Sends all of it; false when the other side has gone.
bool SendAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a vanished peer an error return here instead of a SIGPIPE that would end
    // the test process.
    const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Moves what `from` has, at most `most` bytes, to `to`, adding their count to `moved`; false when
// either side has gone.
bool Pass(int from, int to, std::size_t most, std::size_t& moved) {
  char bytes[65536];
  const ssize_t got = recv(from, bytes, std::min(most, sizeof bytes), MSG_DONTWAIT);
  if (got == 0) return false;
  // Nothing to read just now is no failure: the link stays open and `moved` is unchanged.
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
  moved += static_cast<std::size_t>(got);
  return SendAll(to, bytes, static_cast<std::size_t>(got));
}

// Owns both sockets of one connection, so dropping a link closes both sides together.
struct Link {
  int client = -1;
  int server = -1;
  std::size_t passedFast = 0;  // of the client's first bytes
  ~Link() {
    if (client >= 0) close(client);
    if (server >= 0) close(server);
  }
};

}  // namespace

// The step is the time one portion takes at the given rate: 1000 * 64 / 1000 = 64 ms, or 128 ms at
// 500 bytes a second. The thread starts in the body, once the members it reads are set.
SlowLink::SlowLink(std::string socketPath, std::string serverSocketPath, int bytesPerSecond)
    : serverSocketPath_(std::move(serverSocketPath)),
      step_(1000 * static_cast<int>(kBytesAStep) / bytesPerSecond),
      served_(std::move(socketPath), "slow link") {
  served_.Start([this] { Serve(); });
}

SlowLink::~SlowLink() = default;

void SlowLink::Serve() {
  const sockaddr_un server = UnixAddress(serverSocketPath_);
  std::vector<std::unique_ptr<Link>> links;
  auto nextStep = std::chrono::steady_clock::now();
  for (;;) {
    std::vector<pollfd> watched = {{served_.StopFd(), POLLIN, 0}, {served_.Listener(), POLLIN, 0}};
    // Client sockets are left out: their held-back bytes would make poll return at once, over and
    // over. They are looked at on each round, at the latest when the next step is due.
    for (const auto& link : links) watched.push_back({link->server, POLLIN, 0});
    const auto untilStep =
        std::chrono::duration_cast<std::chrono::milliseconds>(nextStep - std::chrono::steady_clock::now());
    // An overdue step gives a negative wait, which poll would take as no time limit, hence the
    // floor of 0.
    if (poll(watched.data(), watched.size(), std::max(0, static_cast<int>(untilStep.count()))) < 0) continue;
    if (watched[0].revents != 0) return;
    if (watched[1].revents != 0) {
      auto link = std::make_unique<Link>();
      link->client = accept4(served_.Listener(), nullptr, nullptr, SOCK_CLOEXEC);
      link->server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (link->client >= 0 && connect(link->server, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0) {
        links.push_back(std::move(link));
      }
    }
    const bool step = std::chrono::steady_clock::now() >= nextStep;
    // Counted from now, not from the missed time, so a late round is not followed by a burst of
    // steps to catch up.
    if (step) nextStep = std::chrono::steady_clock::now() + step_;
    for (std::size_t i = 0; i < links.size();) {
      Link& link = *links[i];
      std::size_t answered = 0;
      bool open = Pass(link.server, link.client, 65536, answered);
      if (open && link.passedFast < SlowLink::kFastBytes) {
        // After 2000 fast bytes at most 48 more pass here. The check above keeps this limit over
        // zero; a read of zero bytes would look like a closed connection.
        open = Pass(link.client, link.server, SlowLink::kFastBytes - link.passedFast, link.passedFast);
      } else if (open && step) {
        std::size_t passed = 0;
        open = Pass(link.client, link.server, SlowLink::kBytesAStep, passed);
      }
      if (open) {
        ++i;
      } else {
        // The next link moves into place i, so i stays as it is.
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}

}  // namespace test_support
