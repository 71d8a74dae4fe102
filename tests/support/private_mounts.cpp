/*
 * Takes the process into a mount namespace of its own, where it can then mount a small tmpfs or
 * bind one file over another. The two mounting functions do not check that EnterPrivateMounts ran
 * first; without it their mounts land in the namespace the process started in. A refused system
 * call throws with errno's text.
 */
#include "support/private_mounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace test_support {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("private mounts: " + what + ": " + std::strerror(errno));
}

}  // namespace

void EnterPrivateMounts() {
  // The new namespace starts as a copy whose mounts can still pass changes on to the originals, so
  // the recursive switch to private has to follow.
  if (unshare(CLONE_NEWNS) != 0) Fail("unshare");
  // Nothing mounted here may reach the system's own mounts.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("making / private");
}

void MountSmallFileSystem(const std::string& folder, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) Fail("tmpfs on " + folder);
}

void PutFileOver(const std::string& file, const std::string& target) {
  if (mount(file.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) Fail("binding " + file + " over " + target);
}

}  // namespace test_support
