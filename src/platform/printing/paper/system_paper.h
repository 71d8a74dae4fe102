#pragma once
// The system's paper size by name, as the paper library gives it: PAPERSIZE, else the first word of
// /etc/papersize that is no comment. An empty PAPERSIZE names none and leaves it to the file.

#include <string>

namespace platform {

inline constexpr const char* kSystemPaperFile = "/etc/papersize";

// Empty when neither names one.
std::string SystemPaperName(const char* file = kSystemPaperFile);

}  // namespace platform
