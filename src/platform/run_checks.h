#pragma once
// The run-time checks every routine of the program makes: enough stack on entry (error 202), and every
// value stored into a narrower variable or parameter inside that variable's range (error 201).

#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

namespace platform {

// Stops the run with error 201 or 202; the place is the caller's return address.
[[noreturn]] void RangeError(const void* place);
[[noreturn]] void StackOverflow(const void* place);

namespace detail {
extern std::uintptr_t stackLimit;  // the lowest address a routine's locals may reach, 512 bytes kept free
}

// Records the main thread's stack bounds; called once when the run-time services start.
void StartStackGuard();

// The one cheap line at the entry of each routine: the address of a local of the routine's own frame
// must lie above the guard limit. Always inlined, so the probe sits below the routine's own locals.
#define GUARD_STACK()                                                                            \
  do {                                                                                           \
    volatile char stackProbe_ = 0;                                                               \
    if (reinterpret_cast<std::uintptr_t>(&stackProbe_) < ::platform::detail::stackLimit) [[unlikely]] \
      ::platform::StackOverflow(__builtin_return_address(0));                                    \
  } while (false)

// The value converted to Narrow, or run-time error 201 when it lies outside Narrow's range.
template <std::integral Narrow, std::integral Wide>
[[gnu::always_inline]] inline Narrow RangeChecked(Wide value) {
  if (!std::in_range<Narrow>(value)) [[unlikely]]
    RangeError(__builtin_return_address(0));
  return static_cast<Narrow>(value);
}

}  // namespace platform
