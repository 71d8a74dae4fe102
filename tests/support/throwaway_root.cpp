/*
 * Unpacks a tarball into a folder under /tmp, runs commands chrooted into it and removes the
 * folder at the end. Folder makes the outer directory and guards its removal by asking MountsUnder
 * first; the root itself is a subdirectory of it. Unpacking, running and removing all go through
 * RunToEnd, each with a time limit.
 */
#include "support/throwaway_root.h"

#include <stdlib.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace test_support {
namespace {

CommandResult RunToEnd(std::vector<std::string> command, std::chrono::milliseconds timeout) {
  CommandOptions options;
  options.command = std::move(command);
  options.environment = {{"PATH", kSystemPath}, {"DEBIAN_FRONTEND", "noninteractive"}};
  options.timeout = timeout;
  return RunCommand(options);
}

}  // namespace

std::vector<std::string> MountsUnder(const std::filesystem::path& folder) {
  const std::string prefix = folder.string();
  std::ifstream mountinfo("/proc/self/mountinfo");
  std::vector<std::string> mounts;
  std::string line;
  while (std::getline(mountinfo, line)) {
    // Field 5 is the mount point; the folders made here have no blanks, which it would show escaped.
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 5; ++i) fields >> field;
    // The added slash keeps out neighbours that share the beginning of the name: for /tmp/a,
    // /tmp/a/proc counts and /tmp/ab does not.
    if (field == prefix || field.starts_with(prefix + "/")) mounts.push_back(field);
  }
  return mounts;
}

ThrowawayRoot::Folder::Folder() {
  std::string pattern = "/tmp/morse-root-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = pattern;
}

ThrowawayRoot::Folder::~Folder() {
  const std::vector<std::string> mounts = MountsUnder(path_);
  if (!mounts.empty()) {
    // Removing it now could reach through the mount into the files of this machine.
    std::cerr << "not removing " << path_ << ": " << mounts.front() << " is mounted in it\n";
    return;
  }
  // Should a mount appear after the check above, --one-file-system still keeps rm from descending
  // into another file system.
  const CommandResult removal = RunToEnd({"rm", "-rf", "--one-file-system", path_.string()}, std::chrono::seconds(60));
  if (removal.status != ExitStatus::Code(0)) std::cerr << "cannot remove " << path_ << ": " << removal.errors;
}

// folder_ is complete before this body runs, so a throw from here still runs its destructor and
// removes a half-unpacked root.
ThrowawayRoot::ThrowawayRoot(const std::filesystem::path& tarball) : root_(folder_.Path() / "root") {
  std::filesystem::create_directory(root_);
  // --numeric-owner takes the owner ids from the tarball as numbers, not by looking up its user
  // names on this machine.
  const CommandResult unpack =
      RunToEnd({"tar", "--numeric-owner", "-xf", tarball.string(), "-C", root_.string()}, std::chrono::seconds(120));
  if (unpack.status != ExitStatus::Code(0)) {
    throw std::runtime_error("cannot unpack " + tarball.string() + ": " + unpack.errors);
  }
}

std::vector<std::string> ThrowawayRoot::Chrooted(std::vector<std::string> command) const {
  // Put in front, so the command's own words follow the root as chroot's arguments, with no shell
  // to split or expand them.
  command.insert(command.begin(), {"/usr/sbin/chroot", root_.string()});
  return command;
}

CommandResult ThrowawayRoot::Run(std::vector<std::string> command, std::chrono::milliseconds timeout) const {
  return RunToEnd(Chrooted(std::move(command)), timeout);
}

}  // namespace test_support
