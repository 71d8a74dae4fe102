#include "support/generated_locale.h"

#include <fcntl.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "support/run_command.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The one test that holds it makes the locale; the others wait, then find it made. The lock goes with
// the file's descriptor, so a test that dies making the locale leaves none behind.
class FileLock {
 public:
  explicit FileLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open " + path.string());
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd_);
      throw std::system_error(error, std::generic_category(), "flock " + path.string());
    }
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

// A C library of another version may not read the files of this one's localedef: each has its folder.
GeneratedLocale::GeneratedLocale(const std::string& source, const std::string& charmap)
    : name_(source + "." + charmap),
      folder_(fs::path(MORSE_BUILD_DIR) / "generated-locales" / (std::string("glibc-") + ::gnu_get_libc_version())) {
  const fs::path sources = "/usr/share/i18n";
  const fs::path charmapFile = sources / "charmaps" / (charmap + ".gz");
  const fs::path sourceFile = sources / "locales" / source;
  if (!fs::exists(charmapFile) || !fs::exists(sourceFile)) {
    whyNot_ = "no " + charmapFile.string() + " or " + sourceFile.string() + " to make " + name_ +
              " from (Debian's locales package)";
    return;
  }
  fs::create_directories(folder_);
  const FileLock lock(folder_ / (name_ + ".lock"));
  // The locale's folder appears whole, by a rename, once localedef has written it; what a test that
  // ended while making it left is under another name, made again.
  const fs::path made = folder_ / name_;
  if (fs::exists(made / "LC_CTYPE")) return;
  const fs::path part = folder_ / (name_ + ".part");
  fs::remove_all(part);
  fs::remove_all(made);
  // A path with a slash is a folder of its own, not the system's locale archive.
  const CommandResult result =
      RunTool({"localedef", "-i", source, "-f", charmap, part.string()}, std::chrono::seconds(60));
  // Exit code 1 is a warning, with the locale written.
  if (result.timedOut || result.status.signalled || result.status.value > 1 || !fs::exists(part / "LC_CTYPE")) {
    whyNot_ = "localedef could not make " + name_ + ": " + result.errors;
    ADD_FAILURE() << whyNot_;
    return;
  }
  fs::rename(part, made);
}

EnvironmentChanges GeneratedLocale::Environment() const { return {{"LOCPATH", Folder()}, {"LC_ALL", name_}}; }

}  // namespace test_support
