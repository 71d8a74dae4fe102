#pragma once
// Mounts that only this test process and its children see (a mount namespace of its own, as root):
// a small file system that fills up, a file put over one of the system's. They go with the process.

#include <cstddef>
#include <string>

namespace test_support {

// Call before starting the children that must see the mounts (the print server, the program);
// throws std::runtime_error when the system does not allow it.
void EnterPrivateMounts();
// A fresh, empty file system of `bytes` at `folder` (which must exist).
void MountSmallFileSystem(const std::string& folder, std::size_t bytes);
// `file` stands in for `target` (an existing file).
void PutFileOver(const std::string& file, const std::string& target);

}  // namespace test_support
