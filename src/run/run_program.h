#pragma once

namespace run {

// The whole run: platform services, start-up, the count prompt, then the output menu. Never returns.
[[noreturn]] void RunProgram();

}  // namespace run
