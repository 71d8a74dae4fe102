#include "support/private_namespaces.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace test_support {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("private namespaces: " + what + ": " + std::strerror(errno));
}

std::string Refusal(const std::string& what) { return what + ": " + std::strerror(errno); }

bool SameFolder(const char* one, const char* other) {
  struct stat a {};
  struct stat b {};
  return ::stat(one, &a) == 0 && ::stat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// In a chroot the folder it made the root is no mount point, and / cannot be made private there. Root
// steps out to the namespace's own root (the mount namespace is already this process's alone), makes
// every mount below it private, and comes back to the folder it was in.
void MakePrivateFromTheNamespacesRoot() {
  const int chrootFolder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (chrootFolder < 0) Fail("opening /");
  // A root one folder further in leaves the old one outside it, and from there `..` climbs on.
  if (::chroot("/tmp") != 0 || ::fchdir(chrootFolder) != 0) Fail("stepping out of the chroot");
  for (int depth = 0; depth < 4096 && !SameFolder(".", ".."); ++depth) {
    if (::chdir("..") != 0) Fail("climbing to the namespace's root");
  }
  if (::chroot(".") != 0) Fail("taking the namespace's root");
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("making the namespace's root private");
  if (::fchdir(chrootFolder) != 0 || ::chroot(".") != 0 || ::chdir("/") != 0) Fail("going back into the chroot");
  ::close(chrootFolder);
}

// Root: a mount namespace of its own, every mount in it private, so that nothing mounted here reaches
// the system's own mounts.
std::optional<std::string> EnterAsRoot() {
  if (::unshare(CLONE_NEWNS) != 0) return Refusal("a mount namespace");
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return std::nullopt;
  if (errno != EINVAL) Fail("making / private");
  MakePrivateFromTheNamespacesRoot();  // EINVAL: / is no mount point, as in a chroot
  return std::nullopt;
}

void WriteMap(const char* file, const std::string& line) {
  std::ofstream map(file);
  map << line;
  map.close();
  if (!map) Fail(std::string("writing ") + file);
}

// A normal user: a user namespace where it has the rights to mount, with a mount namespace inside. Its
// mounts come from the system's as slaves, so nothing mounted here reaches the system's own mounts.
// The user and group map onto themselves and nothing else, so that whatever is started here runs as
// the user it is, without those rights.
std::optional<std::string> EnterAsUser() {
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Refusal("a user namespace");
  WriteMap("/proc/self/setgroups", "deny");
  WriteMap("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1");
  WriteMap("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> EnterPrivateMounts() { return ::geteuid() == 0 ? EnterAsRoot() : EnterAsUser(); }

std::optional<std::string> EnterPrivateNetwork() {
  if (::unshare(CLONE_NEWNET) != 0) return Refusal("a network namespace");
  const int any = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (any < 0) Fail("a socket");
  ifreq loopback{};
  std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
  loopback.ifr_flags = IFF_UP | IFF_RUNNING;
  const bool up = ::ioctl(any, SIOCSIFFLAGS, &loopback) == 0;
  ::close(any);
  if (!up) Fail("bringing loopback up");
  return std::nullopt;
}

void MountSmallFileSystem(const std::string& folder, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) Fail("tmpfs on " + folder);
}

void PutFileOver(const std::string& file, const std::string& target) {
  if (mount(file.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) Fail("binding " + file + " over " + target);
}

}  // namespace test_support
