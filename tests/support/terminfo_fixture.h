#pragma once
// Terminfo entries made for a test: compiled with `tic` from their source into a folder of their own,
// which TERMINFO names for whoever is to read them, as a user keeps entries of their own in ~/.terminfo.

#include <string>

#include "support/temp_folder.h"

namespace test_support {

class TerminfoFixture {
 public:
  // `source` in terminfo's own syntax, extended capabilities (`RGB`, `setrgbf`) allowed; `use=` reaches
  // the system's entries. Throws when tic refuses it.
  explicit TerminfoFixture(const std::string& source);

  // The value for TERMINFO.
  std::string Folder() const { return folder_.Path().string(); }

 private:
  TempFolder folder_;
};

}  // namespace test_support
