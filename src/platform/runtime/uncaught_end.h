#pragma once
// The end of a run that the C++ library's own failures make. The program is built without exceptions,
// and these ends are the ones an uncaught exception of the library made: the library's terminate
// handler's two lines on standard error, then SIGABRT, whose handler gives the terminal back.

namespace platform {

// Writes "terminate called after throwing an instance of 'TYPE'" and "  what():  WHAT" to standard
// error, then aborts.
[[noreturn]] void EndAsUncaught(const char* type, const char* what);

}  // namespace platform
