#pragma once
// Mounts and a network that only this test process and its children see: a small file system that
// fills up, a file put over one of the system's, a loopback network where a test may take any port.
// They go with the process. As root the process takes a mount namespace of
// its own; a normal user takes a user namespace with a mount namespace inside, where the user stays who
// it is, so that the print server and the program run as that user, as they do outside.

#include <cstddef>
#include <optional>
#include <string>

namespace test_support {

// Call before starting the children that must see the mounts (the print server, the program), while
// the process has one thread. Gives nothing once the mounts are the process's own, or the system's
// reason when it allows no namespace of them (a chroot refuses a normal user's, for one): a test then
// skips, saying why.
std::optional<std::string> EnterPrivateMounts();
// After EnterPrivateMounts: a network of the process's own with only loopback, up, where the process
// may take any port (a name server's 53). Gives nothing, or the system's reason for refusing it.
std::optional<std::string> EnterPrivateNetwork();
// A fresh, empty file system of `bytes` at `folder` (which must exist).
void MountSmallFileSystem(const std::string& folder, std::size_t bytes);
// `file` stands in for `target` (an existing file).
void PutFileOver(const std::string& file, const std::string& target);

}  // namespace test_support
