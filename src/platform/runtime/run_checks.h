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
// The lowest address a routine's frame may reach: the stack's end, plus 512 bytes kept free, room for
// the routine's own locals and room for the libraries it calls.
extern std::uintptr_t stackLimit;
}  // namespace detail

// Records the main thread's stack bounds; called once when the run-time services start.
void StartStackGuard();

// The one cheap line at the entry of each routine: its frame must lie above the guard limit. The frame
// address, not a local's, because a sanitizer may keep locals on a stack of its own.
#define GUARD_STACK() GUARD_STACK_FOR(0)

// The same before a call that needs `bytes` of stack beyond the usual room for libraries.
#define GUARD_STACK_FOR(bytes)                                                        \
  do {                                                                                \
    const auto frame_ = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); \
    if (frame_ < ::platform::detail::stackLimit + (bytes)) [[unlikely]]               \
      ::platform::StackOverflow(__builtin_return_address(0));                         \
  } while (false)

// The value converted to Narrow, or run-time error 201 when it lies outside Narrow's range.
template <std::integral Narrow, std::integral Wide>
[[gnu::always_inline]] inline Narrow RangeChecked(Wide value) {
  if (!std::in_range<Narrow>(value)) [[unlikely]]
    RangeError(__builtin_return_address(0));
  return static_cast<Narrow>(value);
}

}  // namespace platform
