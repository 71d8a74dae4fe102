#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards, and the bytes of a
// file a test reads back.

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every byte of the file; nothing when it cannot be read.
std::string FileContents(const std::filesystem::path& path);

}  // namespace test_support
