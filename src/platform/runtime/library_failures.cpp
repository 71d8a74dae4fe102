// The C++ library's reports of a broken precondition (a string or vector grown past its maximum size,
// a position outside a string), which its headers call. The library's own throw the exception and so
// link in its exception machinery; the program is built without exceptions, and these end the run as
// the uncaught exception did. The ones the program's code calls, no more.

#include <bits/functexcept.h>

#include <cstdarg>
#include <cstdio>

#include "platform/runtime/uncaught_end.h"

// Declared by the library's headers (bits/functexcept.h), defined here in its namespace.
namespace std {

void __throw_bad_alloc() { platform::EndAsUncaught("std::bad_alloc", "std::bad_alloc"); }

void __throw_bad_array_new_length() {
  platform::EndAsUncaught("std::bad_array_new_length", "std::bad_array_new_length");
}

void __throw_length_error(const char* what) { platform::EndAsUncaught("std::length_error", what); }

void __throw_logic_error(const char* what) { platform::EndAsUncaught("std::logic_error", what); }

void __throw_out_of_range_fmt(const char* format, ...) {
  char what[512];
  va_list values;
  va_start(values, format);
  std::vsnprintf(what, sizeof what, format, values);
  va_end(values);
  platform::EndAsUncaught("std::out_of_range", what);
}

}  // namespace std
