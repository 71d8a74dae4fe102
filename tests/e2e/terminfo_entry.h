#pragma once
// What the system's terminfo gives for a capability of an entry: through terminfo's own library, with
// the parameters put in and the padding left out (as `tput`, which a test calls to check it, sends it).
// Empty where the entry lacks the capability.

#include <string>
#include <vector>

namespace e2e {

std::string TerminfoString(const std::string& term, const std::string& capability,
                           const std::vector<int>& parameters = {});

// The capability for each list of parameters, in one reading of the entry.
std::vector<std::string> TerminfoStrings(const std::string& term, const std::string& capability,
                                         const std::vector<std::vector<int>>& parameterLists);

// `tput`'s own bytes for the capability.
std::string TputString(const std::string& term, const std::string& capability, const std::vector<int>& parameters = {});

}  // namespace e2e
