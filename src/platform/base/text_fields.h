#pragma once
// The fields of the texts that the print server and the user's options give: a number at a text's
// start ("5", "12.5mm"), and lists of comma-separated names (state reasons, paper names).

#include <optional>
#include <string_view>

namespace platform {

// The number a text starts with; none when it starts with none.
std::optional<double> LeadingNumber(const char* text);

// Calls `test` on each name of the comma-separated list until it says true; true then.
template <class Test>
bool AnyListed(std::string_view list, Test test) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (test(list.substr(0, comma))) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace platform
