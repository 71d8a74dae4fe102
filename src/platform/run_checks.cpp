#include "platform/run_checks.h"

#include <pthread.h>

#include "platform/run_error.h"

namespace platform {
namespace detail {
std::uintptr_t stackLimit = 0;
}

namespace {
// Free stack a routine must leave: 512 bytes after its locals, room for the locals themselves (no
// routine of the program keeps more than 1 KiB), and room for the C library and the libraries it
// loads (formatting, iconv, the time zone, dlopen and the printing service's name lookups).
constexpr std::uintptr_t kReserve = 512 + 1024 + 32 * 1024;
}  // namespace

void StartStackGuard() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;  // unknown bounds: no guard
  void* lowest = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &lowest, &size) == 0) {
    detail::stackLimit = reinterpret_cast<std::uintptr_t>(lowest) + kReserve;
  }
  pthread_attr_destroy(&attributes);
}

void RangeError(const void* place) { RunError(kRangeError, place); }
void StackOverflow(const void* place) { RunError(kStackOverflow, place); }

}  // namespace platform
