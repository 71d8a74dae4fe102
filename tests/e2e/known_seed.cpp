#include "known_seed.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "program_under_test.h"

namespace e2e {
namespace {

// Where Debian and a local install put the library the faketime command preloads.
std::string FakeTimeLibrary() {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates = {"/usr/local/lib/faketime", "/usr/lib/faketime", "/usr/lib64/faketime"};
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib", ignored)) {
    candidates.push_back(entry.path() / "faketime");  // the multiarch folders, /usr/lib/x86_64-linux-gnu/...
  }
  for (const fs::path& folder : candidates) {
    const fs::path library = folder / "libfaketime.so.1";
    if (fs::exists(library, ignored)) return library.string();
  }
  throw std::runtime_error("libfaketime.so.1 not found: install the faketime package");
}

// The state steps as the program's random source does; each digit comes from the state's high half.
class DigitSource {
 public:
  explicit DigitSource(std::uint32_t seed) : state_(seed) {}
  char Next() {
    state_ = state_ * 134775813u + 1u;  // wraps modulo 2^32
    return static_cast<char>('0' + (state_ >> 16) % 10);
  }

 private:
  std::uint32_t state_;
};

std::string Line(DigitSource& digits) {
  std::string line;
  for (int group = 0; group < 5; ++group) {
    if (group > 0) line += ' ';
    for (int digit = 0; digit < 5; ++digit) line += digits.Next();
  }
  return line;
}

// `environment` and the preloaded library that fakes the wall clock; the monotonic clock stays the
// system's, so that the program's waits keep their length.
test_support::EnvironmentChanges FakeWallClock(test_support::EnvironmentChanges environment) {
  // The library is preloaded into the program itself, not through the faketime command: that command
  // lets the clock run on from the given time (so the hundredths are not 0), and it would stand between
  // the terminal and the program as a parent process that gets Ctrl-C and the exit code first.
  environment.try_emplace("LD_PRELOAD", FakeTimeLibrary());
  environment.try_emplace("FAKETIME_DONT_FAKE_MONOTONIC", "1");
  // A sanitizer runtime wants to be loaded first; here the preloaded library comes before it.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  environment.try_emplace(
      "ASAN_OPTIONS",
      std::string(asanOptions && *asanOptions ? std::string(asanOptions) + ":" : "") + "verify_asan_link_order=0");
  return environment;
}

}  // namespace

test_support::EnvironmentChanges FrozenClockEnvironment(test_support::EnvironmentChanges environment) {
  environment.try_emplace("FAKETIME", kFrozenTime);  // a plain date: the clock stands still, 0 nanoseconds
  environment.try_emplace("TZ", "UTC");
  return FakeWallClock(std::move(environment));
}

test_support::EnvironmentChanges SettableClockEnvironment(const std::string& settingFile,
                                                          test_support::EnvironmentChanges environment) {
  environment.try_emplace("FAKETIME_TIMESTAMP_FILE", settingFile);
  environment.try_emplace("FAKETIME_NO_CACHE", "1");  // the file is read again at every look at the clock
  return FakeWallClock(std::move(environment));
}

test_support::PtyOptions FrozenClockOptions(test_support::EnvironmentChanges environment) {
  return ProgramOptions(FrozenClockEnvironment(std::move(environment)));
}

std::vector<NumbersTest> KnownSeedTests(int count) {
  DigitSource digits(kKnownSeed);
  std::vector<NumbersTest> tests;
  for (int test = 0; test < count; ++test) {
    NumbersTest next;
    next.firstLine = Line(digits);
    next.secondLine = Line(digits);
    tests.push_back(std::move(next));
  }
  return tests;
}

std::string KnownSeedFile(int count) {
  std::string text;
  for (const NumbersTest& test : KnownSeedTests(count)) {
    text += test.firstLine + "\r\n" + test.secondLine + "\r\n\r\n";
  }
  return text;
}

}  // namespace e2e
