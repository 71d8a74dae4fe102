#pragma once
// A name server that takes every query and never answers, made the system's name server for this test
// process and its children: its own resolv.conf is put over the system's (private_namespaces.h).

#include <string>

namespace test_support {

class SilentNameServer {
 public:
  // `folder` holds its resolv.conf; the test must have entered private mounts and a
  // private network (private_namespaces.h).
  explicit SilentNameServer(const std::string& folder);
  ~SilentNameServer();
  SilentNameServer(const SilentNameServer&) = delete;
  SilentNameServer& operator=(const SilentNameServer&) = delete;

 private:
  int socket_ = -1;
};

}  // namespace test_support
