// The one part of std::string that the C++ library, from GCC 13 on, keeps out of line even for C++20:
// the cold path of replace (which assign and insert use). Its copy in the library's string-inst.o is
// compiled with exceptions and, taken from there, would link the exception machinery back in; the
// program is built without exceptions and instantiates the member itself.

#include <string>

#if _GLIBCXX_RELEASE >= 13
// Named through the template itself: clang takes no typedef (std::string) as the qualifier here.
template void std::basic_string<char>::_M_replace_cold(char*, std::string::size_type, const char*,
                                                       std::string::size_type, std::string::size_type);
#endif
