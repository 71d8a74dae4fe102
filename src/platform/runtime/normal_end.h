#pragma once
// The normal end of the run, exit code 0. The print job's document is finished first, so that the
// server prints it: a server that refuses it then stops the run with the run-time error report, and
// Ctrl-C while it finishes ends the run as a break, the job cancelled. Ctrl-C that came before ends the
// run as a break, which finishes the job.

namespace platform {

[[noreturn]] void EndNormally();

}  // namespace platform
