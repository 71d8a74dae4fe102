/*
 * Writes the given source to a temporary folder and has tic compile it into that same folder,
 * throwing with tic's own message on failure.
 */
#include "support/terminfo_fixture.h"

#include <fstream>
#include <stdexcept>

#include "support/run_command.h"

namespace test_support {

TerminfoFixture::TerminfoFixture(const std::string& source) {
  const std::string file = (folder_.Path() / "entries.src").string();
  // The unnamed stream closes at the end of this statement, so the file is complete before tic
  // reads it.
  std::ofstream(file) << source;
  CommandOptions options;
  options.command = {"tic", "-x", "-o", Folder(), file};
  const CommandResult result = RunCommand(options);
  if (result.status != ExitStatus::Code(0)) throw std::runtime_error("tic refused the entries: " + result.errors);
}

}  // namespace test_support
