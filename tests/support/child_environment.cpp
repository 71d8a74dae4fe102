/*
 * Builds the environment in a map keyed by name, so each later step replaces an earlier value, and
 * flattens it only at the end.
 */
#include "support/child_environment.h"

#include <cstdlib>

namespace test_support {

std::vector<std::string> CleanEnvironment(const EnvironmentChanges& changes) {
  std::map<std::string, std::string> variables = {
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
      {"TERM", "xterm-256color"},
      {"LANG", "C.UTF-8"},
  };
  // A sanitizer build is configured through these; without them its reports would change.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) variables[name] = value;
  }
  for (const auto& [name, value] : changes) {
    // An empty string still sets the variable, as NAME=; only nullopt removes it, and removing an
    // absent name does nothing.
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> environment;
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  return environment;
}

}  // namespace test_support
