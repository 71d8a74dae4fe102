#include "support/generated_locale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/run_command.h"

namespace test_support {

GeneratedLocale::GeneratedLocale(const std::string& source, const std::string& charmap)
    : name_(source + "." + charmap) {
  const std::filesystem::path sources = "/usr/share/i18n";
  const std::filesystem::path charmapFile = sources / "charmaps" / (charmap + ".gz");
  const std::filesystem::path sourceFile = sources / "locales" / source;
  if (!std::filesystem::exists(charmapFile) || !std::filesystem::exists(sourceFile)) {
    whyNot_ = "no " + charmapFile.string() + " or " + sourceFile.string() + " to make " + name_ +
              " from (Debian's locales package)";
    return;
  }
  // A path with a slash is a folder of its own, not the system's locale archive.
  const CommandResult made =
      RunTool({"localedef", "-i", source, "-f", charmap, (folder_.Path() / name_).string()}, std::chrono::seconds(60));
  // Exit code 1 is a warning, with the locale written.
  if (made.timedOut || made.status.signalled || made.status.value > 1 ||
      !std::filesystem::exists(folder_.Path() / name_ / "LC_CTYPE")) {
    whyNot_ = "localedef could not make " + name_ + ": " + made.errors;
    ADD_FAILURE() << whyNot_;
  }
}

EnvironmentChanges GeneratedLocale::Environment() const { return {{"LOCPATH", Folder()}, {"LC_ALL", name_}}; }

}  // namespace test_support
