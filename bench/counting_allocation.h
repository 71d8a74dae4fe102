#pragma once
// Every global operator new of the binary that links counting_allocation.cpp is counted here, so that a
// benchmark can tell how many heap allocations the code it times made.

#include <cstdint>

namespace bench {

// How many times operator new (any form) has been called so far in this process.
std::uint64_t HeapAllocations();

}  // namespace bench
