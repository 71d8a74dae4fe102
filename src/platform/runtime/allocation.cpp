// The global operator new and delete of the program, on malloc and free. The C++ library's throws
// std::bad_alloc, which links in its exception machinery (the unwinder, the personality routine, the
// terminate handler's demangler): a third of the program's code, mapped at every start. Memory that
// runs out ends the run as the uncaught std::bad_alloc did. The forms the program uses, and the plain
// delete that a sized one is replaced together with.

#include <cstdlib>
#include <new>

#include "platform/runtime/uncaught_end.h"

void* operator new(std::size_t size) {
  // new of nothing gives a block of its own, as malloc(0) need not.
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  platform::EndAsUncaught("std::bad_alloc", "std::bad_alloc");
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }
