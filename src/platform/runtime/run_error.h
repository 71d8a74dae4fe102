#pragma once
// The run-time error stop: the run finishes (the print job, then the console: what it holds, the colour
// reset, the terminal restored), the report "Runtime error NNN at XXXX:YYYY." goes to standard output,
// and the run ends with the error number.

#include <cstdint>

#include "platform/base/text.h"

namespace platform {

inline constexpr int kRangeError = 201;
inline constexpr int kStackOverflow = 202;

// The report line for an error number and a place in the program (with its CR LF).
Text<40> RunErrorReport(int code, std::uint32_t place);

// A code address as an offset from the program's load address, the place the report shows.
std::uint32_t PlaceOf(const void* address);

[[noreturn]] void RunError(int code, const void* address);

}  // namespace platform
