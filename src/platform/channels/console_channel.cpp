/*
 * Puts the console behind the TextChannel interface by forwarding both calls; one stateless
 * channel, built on first use, serves every caller.
 */
#include "platform/channels/text_channel.h"
#include "platform/console/console_ops.h"

namespace platform {
namespace {

class ConsoleChannel final : public TextChannel {
 public:
  void Put(std::string_view bytes) override { WriteToConsole(bytes); }
  void EndStatement() override { EndConsoleStatement(); }
};

}  // namespace

TextChannel& ConsoleOutput() {
  static ConsoleChannel channel;
  return channel;
}

}  // namespace platform
