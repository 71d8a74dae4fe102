#include "support/silent_name_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "support/private_namespaces.h"

namespace test_support {

SilentNameServer::SilentNameServer(const std::string& folder) {
  // An address of the loopback network of its own; the network is the test's, so no other test shares it.
  const unsigned pid = static_cast<unsigned>(getpid());
  const std::string address = "127." + std::to_string(100 + pid % 150) + "." + std::to_string(pid / 150 % 250) + "." +
                              std::to_string(1 + pid / 37500 % 250);
  sockaddr_in name{};
  name.sin_family = AF_INET;
  name.sin_port = htons(53);
  inet_pton(AF_INET, address.c_str(), &name.sin_addr);
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0 || bind(socket_, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0) {
    const std::string error = std::strerror(errno);
    if (socket_ >= 0) close(socket_);
    throw std::runtime_error("silent name server on " + address + ": " + error);
  }
  const std::string resolvConf = folder + "/resolv.conf";
  // The system's usual patience: 5 s a try, two tries.
  std::ofstream(resolvConf) << "nameserver " << address << "\noptions timeout:5 attempts:2\n";
  PutFileOver(resolvConf, "/etc/resolv.conf");
}

SilentNameServer::~SilentNameServer() { close(socket_); }

}  // namespace test_support
