#pragma once

#include <string_view>

namespace output {

// Writes every test of the job to the output channel, one record a statement, while the console
// counts them on one row: "<progress>N ". The bound is the count taken once as an 8-bit value.
void WriteTestsWithProgress(std::string_view progress);

}  // namespace output
