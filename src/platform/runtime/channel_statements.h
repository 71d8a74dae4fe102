#pragma once
// The named channel's create and close as the program makes them: each followed by the I/O check,
// the place reported being the statement's return address.

#include "platform/channels/named_channel.h"

namespace platform {

void Rewrite(NamedChannel& channel);
void Close(NamedChannel& channel);

}  // namespace platform
