#pragma once
// A text channel that write statements go to: the console output channel, or the named
// output channel of the run (a disk file or the printer).

#include <string_view>

namespace platform {

class TextChannel {
 public:
  virtual ~TextChannel() = default;
  // Takes the bytes of one item of a statement; a failure records its I/O code.
  virtual void Put(std::string_view bytes) = 0;
  // The statement is complete: the console shows it, a device is handed it.
  virtual void EndStatement() = 0;
};

// The console output channel, always open.
TextChannel& ConsoleOutput();

}  // namespace platform
