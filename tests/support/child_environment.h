#pragma once
// The environment a program under test starts with: a clean one, not the test runner's, so that the
// tests do not depend on who runs them.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// Variables to set (a value) or to remove (std::nullopt) on top of the clean environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// PATH, TERM=xterm-256color and LANG=C.UTF-8, the sanitizers' options if the test runner has them, then
// the changes; as NAME=value strings.
std::vector<std::string> CleanEnvironment(const EnvironmentChanges& changes = {});

}  // namespace test_support
