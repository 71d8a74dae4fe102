#pragma once
// A Debian root of the test's own, unpacked from a tarball into a fresh folder under /tmp, for what
// must never touch the machine the tests run on (installing a package). Nothing is mounted in it:
// its device nodes come from the tarball, and the commands run in it need no proc, sysfs or devpts.
// Removed on every way out of the test, a failed assertion included, and never while anything is
// mounted under it; the removal never crosses into another file system.

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace test_support {

class ThrowawayRoot {
 public:
  explicit ThrowawayRoot(const std::filesystem::path& tarball);

  const std::filesystem::path& Path() const { return root_; }
  // The command chrooted into the root, as root, with the clean environment and the system's PATH.
  std::vector<std::string> Chrooted(std::vector<std::string> command) const;
  CommandResult Run(std::vector<std::string> command,
                    std::chrono::milliseconds timeout = std::chrono::seconds(120)) const;

 private:
  // The folder the root is unpacked in, removed by its destructor: also when unpacking fails.
  class Folder {
   public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

   private:
    std::filesystem::path path_;
  };

  Folder folder_;
  std::filesystem::path root_;
};

// What is mounted at or under `folder`, as /proc/self/mountinfo has it now.
std::vector<std::string> MountsUnder(const std::filesystem::path& folder);

}  // namespace test_support
