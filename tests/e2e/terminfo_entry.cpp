#include "terminfo_entry.h"

#include "support/run_command.h"

namespace e2e {

std::string TerminfoString(const std::string& term, const std::string& capability,
                           const std::vector<int>& parameters) {
  test_support::CommandOptions options;
  options.command = {"tput", "-T", term, capability};
  for (int parameter : parameters) options.command.push_back(std::to_string(parameter));
  const test_support::CommandResult result = test_support::RunCommand(options);
  return result.status == test_support::ExitStatus::Code(0) ? result.output : std::string();
}

}  // namespace e2e
