#pragma once
// The ends a fuzzed console is given: no script breaks, loses the terminal or stops the program, so
// reaching one is a fault.

#include <cstdio>

#include "platform/console/console.h"

namespace fuzz_support {

inline constexpr platform::ConsoleEnds kUnreachedEnds = {
    [] {
      std::fputs("property broken: the console ended the run by a break\n", stderr);
      __builtin_trap();
    },
    [](int) {
      std::fputs("property broken: the console lost its terminal\n", stderr);
      __builtin_trap();
    },
    [](int) {
      std::fputs("property broken: the console lost the terminal's mode\n", stderr);
      __builtin_trap();
    }};

}  // namespace fuzz_support
