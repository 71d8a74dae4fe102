#pragma once
// A proxy in front of the private print server that passes everything on, in both directions, except
// the document of a job. At a Send-Document request it either stops passing anything on that
// connection, so that the program meets a server that stops answering once the document is being
// sent, or it takes the whole document and answers it with a refusal. Other connections (a cancel,
// say) still pass. It serves on its own Unix socket, from a thread of its own.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace test_support {

class DocumentProxy {
 public:
  enum class AtDocument { kStall, kRefuse };

  // Refusals answer with `refusal`, an IPP status code.
  DocumentProxy(std::string socketPath, std::string serverSocketPath, AtDocument action,
                std::uint16_t refusal = 0x0408);
  ~DocumentProxy();
  DocumentProxy(const DocumentProxy&) = delete;
  DocumentProxy& operator=(const DocumentProxy&) = delete;

  const std::string& SocketPath() const { return socketPath_; }
  // A Send-Document request has come (and was held back or refused).
  bool SawDocument() const { return sawDocument_; }

 private:
  struct Connection;
  void Serve();

  std::string socketPath_;
  std::string serverSocketPath_;
  AtDocument action_;
  std::uint16_t refusal_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::atomic<bool> sawDocument_{false};
  std::thread thread_;
};

}  // namespace test_support
