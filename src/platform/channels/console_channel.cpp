#include "platform/base/io_result.h"
#include "platform/channels/text_channel.h"
#include "platform/console/console.h"

namespace platform {
namespace {

class ConsoleChannel final : public TextChannel {
 public:
  void Put(std::string_view bytes) override {
    if (Console* console = ActiveConsole()) console->Write(bytes);
  }
  void EndStatement() override {
    Console* console = ActiveConsole();
    if (console == nullptr) return;
    if (const int error = console->EndStatement(); error != 0) RecordIoError(IoCodeFor(error));
  }
};

}  // namespace

TextChannel& ConsoleOutput() {
  static ConsoleChannel channel;
  return channel;
}

}  // namespace platform
