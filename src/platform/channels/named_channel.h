#pragma once
// A named text channel, such as the run's output channel. Bound to a name (no I/O), then created: the
// device name PRN opens the printer (a print job on the default destination); any other name creates a
// disk file with plain permissions, emptied if it exists. A disk channel holds 128 bytes and writes
// them out when full and at close; the printer is handed each statement's bytes at its end. A failed
// create leaves the channel closed; failures record an I/O code.

#include <cstddef>
#include <string_view>

#include "platform/base/text.h"
#include "platform/channels/text_channel.h"

namespace platform {

class NamedChannel final : public TextChannel {
 public:
  static constexpr std::size_t kBufferSize = 128;

  NamedChannel() = default;
  NamedChannel(const NamedChannel&) = delete;
  NamedChannel& operator=(const NamedChannel&) = delete;
  ~NamedChannel() override;

  void Bind(std::string_view name);
  void Create();  // unchecked: the caller reads the I/O result or makes the check
  void Close();   // writes out what is held, then releases the file; unchecked
  bool IsOpen() const { return fd_ >= 0 || printerOpen_; }

  void Put(std::string_view bytes) override;
  void EndStatement() override;

 private:
  void CreateFile();
  void WriteOut();

  Text<255> name_;
  bool printerOpen_ = false;  // the print job is open
  int fd_ = -1;               // the disk file
  char buffer_[kBufferSize] = {};
  std::size_t held_ = 0;
};

}  // namespace platform
