#pragma once
// The run's named output channel. Bound to a name (no I/O), then created: a disk file is created with
// plain permissions, emptied if it exists. A disk channel holds 128 bytes and writes them out when full
// and at close. A failed create leaves the channel closed; failures record an I/O code.

#include <cstddef>
#include <string_view>

#include "platform/text.h"
#include "platform/text_channel.h"

namespace platform {

class OutputChannel final : public TextChannel {
 public:
  static constexpr std::size_t kBufferSize = 128;

  OutputChannel() = default;
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;
  ~OutputChannel() override;

  void Bind(std::string_view name);
  void Create();  // unchecked: the caller reads the I/O result or makes the check
  void Close();   // writes out what is held, then releases the file; unchecked
  bool IsOpen() const { return fd_ >= 0; }

  void Put(std::string_view bytes) override;
  void EndStatement() override {}

 private:
  void WriteOut();

  Text<255> name_;
  int fd_ = -1;
  char buffer_[kBufferSize] = {};
  std::size_t held_ = 0;
};

// Create and close under the I/O check.
void Rewrite(OutputChannel& channel);
void Close(OutputChannel& channel);

}  // namespace platform
