#include "platform/runtime/uncaught_end.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

// Standard error is unbuffered: each piece is written at once, and nothing is allocated.
void EndAsUncaught(const char* type, const char* what) {
  std::fputs("terminate called after throwing an instance of '", stderr);
  std::fputs(type, stderr);
  std::fputs("'\n  what():  ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

}  // namespace platform
