/*
 * Pairs channel operations with the I/O check, kept out of line so that the return address is the
 * calling statement's.
 */
#include "platform/runtime/channel_statements.h"

#include "platform/runtime/io_check.h"

namespace platform {

[[gnu::noinline]] void Rewrite(NamedChannel& channel) {
  channel.Create();
  IoCheck(__builtin_return_address(0));
}

[[gnu::noinline]] void Close(NamedChannel& channel) {
  channel.Close();
  IoCheck(__builtin_return_address(0));
}

}  // namespace platform
