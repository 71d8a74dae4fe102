#pragma once
// A slow link in front of the private print server: it passes everything on, the server's answers at
// once, the client's bytes, but for the first few requests of a connection, at 1,000 a second (64
// every 64 ms) or the rate it is given, so that a whole job takes the server seconds to read while
// the bytes keep moving; they wait in the client's socket meanwhile, as on a slow network or before a
// local server that reads slowly. It serves on its own Unix socket, from a thread of its own.

#include <chrono>
#include <cstddef>
#include <string>

#include "support/served_socket.h"

namespace test_support {

class SlowLink {
 public:
  static constexpr int kBytesPerSecond = 1000;
  static constexpr std::size_t kFastBytes = 2048;  // of each connection, passed at once: its first requests
  static constexpr std::size_t kBytesAStep = 64;

  SlowLink(std::string socketPath, std::string serverSocketPath, int bytesPerSecond = kBytesPerSecond);
  ~SlowLink();
  SlowLink(const SlowLink&) = delete;
  SlowLink& operator=(const SlowLink&) = delete;

  const std::string& SocketPath() const { return served_.Path(); }

 private:
  void Serve();

  std::string serverSocketPath_;
  std::chrono::milliseconds step_;  // between two steps of kBytesAStep
  ServedSocket served_;             // last: its thread stops first
};

}  // namespace test_support
