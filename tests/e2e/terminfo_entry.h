#pragma once
// What the system's terminfo gives for a capability of an entry, as `tput` sends it: the parameters put
// in and the padding left out. Empty where the entry lacks the capability.

#include <string>
#include <vector>

namespace e2e {

std::string TerminfoString(const std::string& term, const std::string& capability,
                           const std::vector<int>& parameters = {});

}  // namespace e2e
