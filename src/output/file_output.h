#pragma once

namespace output {

// The file NUMBERS.TXT in the current directory: 64 bytes a test, written with a progress line.
// When the file cannot be created, the warning, and the job is not done.
void WriteToFile();

}  // namespace output
