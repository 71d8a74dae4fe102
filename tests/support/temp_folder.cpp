#include "support/temp_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace test_support {

TempFolder::TempFolder() {
  std::string pattern = "/tmp/morse-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
