/*
 * Gives two independent readings of a capability, so that a test can hold one against the other:
 * terminfo's library called in this process, and a tput run as a child. The single-string form is
 * a list of one, so both library forms share one path.
 */
#include "terminfo_entry.h"

#include <curses.h>
#include <term.h>

#include <regex>

#include "support/run_command.h"

namespace e2e {
namespace {
// What terminfo gives for a name that is no string capability: the address -1.
const char* const kNotAString = reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
}  // namespace

std::string TerminfoString(const std::string& term, const std::string& capability, const std::vector<int>& parameters) {
  return TerminfoStrings(term, capability, {parameters}).front();
}

std::vector<std::string> TerminfoStrings(const std::string& term, const std::string& capability,
                                         const std::vector<std::vector<int>>& parameterLists) {
  // Sized first, so each way out returns one string per list and front() above has its element.
  std::vector<std::string> strings(parameterLists.size());
  int error = 0;
  // Given somewhere to put the error, setupterm returns on an unknown terminal instead of ending
  // the test process.
  if (setupterm(term.c_str(), 1, &error) != OK) return strings;
  const char* text = tigetstr(const_cast<char*>(capability.c_str()));
  const std::regex padding(R"(\$<[0-9.]+[*/]*>)");
  for (std::size_t at = 0; at < parameterLists.size() && text != nullptr && text != kNotAString; ++at) {
    const std::vector<int>& parameters = parameterLists[at];
    const char* expanded =
        tiparm(text, !parameters.empty() ? parameters[0] : 0, parameters.size() > 1 ? parameters[1] : 0);
    // Copied at once, since the next tiparm may reuse its buffer; a delay such as $<50> is cut
    // out.
    strings[at] = std::regex_replace(std::string(expanded), padding, "");
  }
  del_curterm(cur_term);
  return strings;
}

std::string TputString(const std::string& term, const std::string& capability, const std::vector<int>& parameters) {
  test_support::CommandOptions options;
  options.command = {"tput", "-T", term, capability};
  for (int parameter : parameters) options.command.push_back(std::to_string(parameter));
  const test_support::CommandResult result = test_support::RunCommand(options);
  // A failed tput counts as empty, as a lacking capability does above.
  return result.status == test_support::ExitStatus::Code(0) ? result.output : std::string();
}

}  // namespace e2e
