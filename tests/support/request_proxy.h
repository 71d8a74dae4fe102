#pragma once
// A proxy in front of the private print server that passes everything on, in both directions, except
// one kind of request (by its IPP operation: Create-Job, Send-Document ...). At that request it either
// stops passing anything on that connection, so that the program meets a server that stops answering
// there, or, for a request sent in chunks (a document), takes the whole of it and answers it with a
// refusal, or closes the connection without an answer, as a server that dies there (at the end of a
// request sent in chunks). Other connections
// (a cancel, say) still pass. It serves on its own Unix socket, from a thread of its own.

#include <atomic>
#include <cstdint>
#include <string>

#include "support/served_socket.h"

namespace test_support {

class RequestProxy {
 public:
  enum class AtRequest { kStall, kRefuse, kClose };
  static constexpr std::uint16_t kCreateJob = 0x0005;
  static constexpr std::uint16_t kSendDocument = 0x0006;

  // Acts on requests of `operation`; refusals answer with `refusal`, an IPP status code.
  RequestProxy(std::string socketPath, std::string serverSocketPath, std::uint16_t operation, AtRequest action,
               std::uint16_t refusal = 0x0408);
  ~RequestProxy();
  RequestProxy(const RequestProxy&) = delete;
  RequestProxy& operator=(const RequestProxy&) = delete;

  const std::string& SocketPath() const { return served_.Path(); }
  // The request has come (and was held back or refused).
  bool SawRequest() const { return sawRequest_; }

 private:
  struct Connection;
  void Serve();

  std::string serverSocketPath_;
  std::uint16_t operation_;
  AtRequest action_;
  std::uint16_t refusal_;
  std::atomic<bool> sawRequest_{false};
  ServedSocket served_;  // last: its thread stops first
};

}  // namespace test_support
