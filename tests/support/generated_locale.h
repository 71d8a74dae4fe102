#pragma once
// A locale that the machine may not have generated (zh_CN.GB18030, ja_JP.EUC-JP), compiled with localedef
// for a test that needs a terminal in that character set. LOCPATH names its folder to the C library. It
// needs the sources of Debian's `locales` package. Each locale is compiled once per build folder and C
// library, by the first test that needs it, and kept there for the others, whichever runs at the same time.

#include <filesystem>
#include <string>

#include "support/child_environment.h"

namespace test_support {

class GeneratedLocale {
 public:
  // source: a locale of /usr/share/i18n/locales (zh_CN); charmap: one of /usr/share/i18n/charmaps (GB18030).
  // A localedef that fails is a test failure.
  GeneratedLocale(const std::string& source, const std::string& charmap);

  // Whether the locale was made; when not, WhyNot() says why, for GTEST_SKIP.
  bool Made() const { return whyNot_.empty(); }
  const std::string& WhyNot() const { return whyNot_; }

  const std::string& Name() const { return name_; }  // zh_CN.GB18030
  std::string Folder() const { return folder_.string(); }
  // LOCPATH and LC_ALL for a program that runs in the locale.
  EnvironmentChanges Environment() const;

 private:
  std::string name_;
  std::filesystem::path folder_;
  std::string whyNot_;
};

}  // namespace test_support
