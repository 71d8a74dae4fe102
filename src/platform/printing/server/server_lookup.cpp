/*
 * Resolves the server's name asynchronously, then hands the addresses to the library's connect, so
 * that both steps draw on one timeout. ConnectToServer goes on only with a local path or found
 * addresses; any other outcome returns no connection, and tooSlow tells a timeout from the rest.
 * The lookup waits in short slices, between which it looks for a break and a suspend, and its heap
 * record is freed only once the resolver has let go of it.
 */
#include "platform/printing/server/server_lookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/printing/server/wait_signals.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {
namespace {

using std::chrono::steady_clock;

constexpr std::chrono::milliseconds kLookSlice{10};  // how often the wait looks for Ctrl-C

// One lookup under way. Kept until the system's resolver has let it go: a lookup given up is
// cancelled, but the resolver may still be writing it, so one it will not let go is left to it.
struct Lookup {
  std::string host;
  std::string port;
  addrinfo hints{};
  gaicb request{};
};
Lookup* leftToTheResolver = nullptr;

void Release(Lookup* lookup) {
  // The result list is null when the lookup failed or was cancelled before it gave one.
  if (lookup->request.ar_result != nullptr) ::freeaddrinfo(lookup->request.ar_result);
  delete lookup;
}

}  // namespace

ServerAddresses LookUpServer(const char* server, int port, std::chrono::milliseconds timeout, Breaking breaking) {
  const auto broken = [breaking] { return breaking == Breaking::kYes && BreakCame(); };
  ServerAddresses found;
  if (server == nullptr || server[0] == '/') {
    found.outcome = ServerAddresses::Outcome::kLocal;
    return found;
  }
  // The request below points into this record's strings and hints, so they must stay at one
  // address until the resolver is done, even after this function has returned.
  auto* lookup = new Lookup{server, std::to_string(port)};
  lookup->hints.ai_family = AF_UNSPEC;
  lookup->hints.ai_socktype = SOCK_STREAM;
  lookup->request.ar_name = lookup->host.c_str();
  lookup->request.ar_service = lookup->port.c_str();
  lookup->request.ar_request = &lookup->hints;
  gaicb* requests[] = {&lookup->request};
  if (::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
    delete lookup;
    // The outcome is still kUnknown here, as for a name without addresses.
    return found;
  }
  auto deadline = steady_clock::now() + timeout;
  int state = EAI_INPROGRESS;
  while ((state = ::gai_error(&lookup->request)) == EAI_INPROGRESS) {
    if (broken() || steady_clock::now() >= deadline) break;
    // Ctrl-Z stops the program now; the time stopped is not the name server's.
    const auto beforeStop = steady_clock::now();
    if (breaking == Breaking::kYes && StopIfSuspended()) deadline += steady_clock::now() - beforeStop;
    const timespec slice{0, static_cast<long>(std::chrono::nanoseconds(kLookSlice).count())};
    ::gai_suspend(requests, 1, &slice);
  }
  if (state == EAI_INPROGRESS) {
    found.outcome = broken() ? ServerAddresses::Outcome::kBroken : ServerAddresses::Outcome::kTooSlow;
    if (::gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
      leftToTheResolver = lookup;
    } else {
      Release(lookup);
    }
    return found;
  }
  addrinfo* results = lookup->request.ar_result;
  for (const addrinfo* result = results; result != nullptr; result = result->ai_next) {
    http_addrlist_t address{};
    if (result->ai_addrlen > sizeof address.addr) continue;
    std::memcpy(&address.addr, result->ai_addr, result->ai_addrlen);
    found.addresses.push_back(address);
  }
  // Linked only once the vector has stopped growing, since push_back may move the elements and
  // leave earlier links dangling. Moving the whole vector keeps the links good; copying it would
  // not.
  for (std::size_t i = 0; i + 1 < found.addresses.size(); ++i) found.addresses[i].next = &found.addresses[i + 1];
  Release(lookup);
  found.outcome = found.addresses.empty() ? ServerAddresses::Outcome::kUnknown : ServerAddresses::Outcome::kFound;
  return found;
}

ServerConnection ConnectToServer(const CupsLibrary& cups, std::chrono::milliseconds timeout, Breaking breaking) {
  const auto start = steady_clock::now();
  ServerAddresses server = LookUpServer(cups.server(), cups.port(), timeout, breaking);
  using Outcome = ServerAddresses::Outcome;
  if (server.outcome != Outcome::kLocal && server.outcome != Outcome::kFound) {
    return {nullptr, server.outcome == Outcome::kTooSlow};
  }
  // The connect gets what the lookup left: of 2000 ms, a lookup of 300 leaves 1700. A lookup that
  // used up everything still leaves 1 ms, never zero or less.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timeout - (steady_clock::now() - start));
  const bool breakable = breaking == Breaking::kYes;
  const bool stoppedAtOnce = breakable && StopAtOnceAtCtrlZ(true);
  http_t* http = cups.connect(cups.server(), cups.port(), server.List(), AF_UNSPEC, cups.encryption(), 1,
                              std::max(1, static_cast<int>(left.count())), breakable ? BreakCancelFlag() : nullptr);
  if (breakable) StopAtOnceAtCtrlZ(stoppedAtOnce);
  const bool broken = breakable && BreakCame();
  // A connect refused after 5 ms, or ended by a break, gives no connection but is not too slow.
  return {http, http == nullptr && !broken && steady_clock::now() - start >= timeout};
}

}  // namespace platform
