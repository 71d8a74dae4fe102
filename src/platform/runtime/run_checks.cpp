#include "platform/runtime/run_checks.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>

#include <cstring>

#include "platform/runtime/run_error.h"

namespace platform {
namespace detail {
std::uintptr_t stackLimit = 0;
}

namespace {
// Free stack a routine must leave: 512 bytes after its locals, room for the locals themselves (no
// routine of the program keeps more than 1 KiB), and room for the C library and the libraries it
// loads (formatting, iconv, the time zone, dlopen and the printing service's name lookups).
constexpr std::uintptr_t kReserve = 512 + 1024 + 32 * 1024;

// The thread library's bounds, which it reads from /proc/self/maps: the way when the stack has no limit.
std::uintptr_t LowestFromThreadLibrary() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* lowest = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
  pthread_attr_destroy(&attributes);
  return known ? reinterpret_cast<std::uintptr_t>(lowest) : 0;
}

// The kernel puts the program's file name last on the new stack, just below the stack's top end, and
// the stack may grow down from that end by its resource limit.
std::uintptr_t LowestFromStackTop() {
  // getauxval gives every entry as a number, the file name's address too.
  const auto* fileName = reinterpret_cast<const char*>(getauxval(AT_EXECFN));  // NOLINT(performance-no-int-to-ptr)
  rlimit limit{};
  if (fileName == nullptr || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  const std::uintptr_t page = getauxval(AT_PAGESZ);
  const std::uintptr_t top =
      (reinterpret_cast<std::uintptr_t>(fileName) + std::strlen(fileName) + 1 + page - 1) & ~(page - 1);
  return top - (static_cast<std::uintptr_t>(limit.rlim_cur) & ~(page - 1));
}
}  // namespace

void StartStackGuard() {
  std::uintptr_t lowest = LowestFromStackTop();
  if (lowest == 0) lowest = LowestFromThreadLibrary();
  if (lowest != 0) detail::stackLimit = lowest + kReserve;  // unknown bounds: no guard
}

void RangeError(const void* place) { RunError(kRangeError, place); }
void StackOverflow(const void* place) { RunError(kStackOverflow, place); }

}  // namespace platform
