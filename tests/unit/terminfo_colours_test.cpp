// The colours read from a terminal's compiled terminfo entry agree with what the terminfo library
// itself says after setupterm, for every entry on the system and for entries made to be awkward.

#include "platform/terminfo_colours.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What the program asked before: setupterm, then tigetnum("colors"); nothing when setupterm fails.
std::optional<int> LibraryColours(const std::string& name) {
  int error = 0;
  // Given a place for its error code, setupterm returns on failure; without one it would print a
  // message and end the test program.
  if (setupterm(name.c_str(), -1, &error) != OK) {
    if (cur_term != nullptr) del_curterm(cur_term);  // a refused hard-copy terminal is still loaded
    return std::nullopt;
  }
  // tigetnum gives -1 for a number that is absent or cancelled, which is not the same as an entry
  // that cannot be used. The cast serves curses headers that declare the parameter as a plain
  // char*.
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours;
}

// Sets an environment variable for one test, and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, since setenv may invalidate the pointer that
    // getenv returned. A null `value` removes the variable for the test.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, perhaps after a later change.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Empty when the variable was not set, which the destructor must tell from one set to an empty
  // text.
  std::optional<std::string> old_;
};

TEST(TerminfoColours, AgreeWithTheLibraryForEveryEntryOnTheSystem) {
  // Both variables are removed so that neither side is led to other folders than the system's.
  const ScopedVariable terminfo("TERMINFO", nullptr), folders("TERMINFO_DIRS", nullptr);
  int entries = 0;
  for (const char* folder : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& file : fs::recursive_directory_iterator(folder)) {
      // Entries lie in subfolders, so a file directly in the folder is not taken for one.
      if (!file.is_regular_file() || file.path().parent_path() == fs::path(folder)) continue;
      const std::string name = file.path().filename().string();
      EXPECT_EQ(platform::TerminfoColours(name), LibraryColours(name)) << name;
      ++entries;
    }
  }
  // Without this the test would pass on a system where none of the folders exists and nothing was
  // compared.
  EXPECT_GT(entries, 10);
  EXPECT_EQ(platform::TerminfoColours("xterm-256color"), 256);
  EXPECT_EQ(platform::TerminfoColours("vt100"), -1);
}

TEST(TerminfoColours, AgreeWithTheLibraryForAwkwardEntriesAndNames) {
  test_support::TempFolder folder;
  const fs::path source = folder.Path() / "entries.src";
  // Each entry is awkward in its own way: 70000 needs more than a 16-bit number, "colors@" cancels
  // what "use" would bring in, and gn and hc mark terminals that setupterm refuses although they
  // name a colour count.
  std::ofstream(source) << "wt-eight|eight colours,\n\tcolors#8, cols#80,\n"
                           "wt-wide|more colours than 16 bits hold,\n\tcolors#70000,\n"
                           "wt-cancelled|colours cancelled,\n\tcolors@, use=wt-eight,\n"
                           "wt-generic|a generic terminal,\n\tgn, colors#8,\n"
                           "wt-hardcopy|a printing terminal,\n\thc, colors#8,\n";
  const std::string compile = "tic -x -o '" + folder.Path().string() + "' '" + source.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  // The same entry cut short is no entry.
  const fs::path whole = folder.Path() / "w" / "wt-eight";
  // The copy goes into the same "w" folder, named for the first letter, so that a search for
  // "wt-cut" finds the file and has to judge its contents.
  const fs::path cut = folder.Path() / "w" / "wt-cut";
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) - 1);

  const ScopedVariable terminfo("TERMINFO", folder.Path().c_str()), folders("TERMINFO_DIRS", nullptr);
  struct Case {
    const char* name;
    std::optional<int> colours;
  };
  // -1 stands for a good entry without colours, and nullopt for no usable entry. "w/wt-eight"
  // would lead to no entry by its name, and ".." names a folder.
  const std::vector<Case> cases = {
      {"wt-eight", 8},         {"wt-wide", 70000},     {"wt-cancelled", -1},   {"wt-generic", std::nullopt},
      {"wt-hardcopy", std::nullopt}, {"wt-cut", std::nullopt}, {"", std::nullopt}, {"..", std::nullopt},
      {"w/wt-eight", std::nullopt},  {"no-such-terminal", std::nullopt},
      {"xterm-256color", 256},  // the system's folders are searched after $TERMINFO
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(platform::TerminfoColours(test.name), test.colours);
    // The empty name is held against the table alone and is not passed to the library.
    if (*test.name != '\0') {
      EXPECT_EQ(platform::TerminfoColours(test.name), LibraryColours(test.name));
    }
  }
}

// One name has a different count in each folder, so the answer tells which was read: 16 from the
// first, 88 from the second.
TEST(TerminfoColours, TheFoldersOfTerminfoDirsAreSearchedInTheirOrder) {
  test_support::TempFolder first, second;
  // The pairs hold pointers, so the entries are written into the two folders themselves and not
  // into copies.
  for (const auto& [folder, colours] : {std::pair{&first, 16}, std::pair{&second, 88}}) {
    const fs::path source = folder->Path() / "entry.src";
    std::ofstream(source) << "wt-both|in two folders,\n\tcolors#" << colours << ",\n";
    const std::string compile = "tic -o '" + folder->Path().string() + "' '" + source.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(compile.c_str()), 0);
  }
  const std::string list = first.Path().string() + ":" + second.Path().string();
  const ScopedVariable terminfo("TERMINFO", nullptr), folders("TERMINFO_DIRS", list.c_str());
  EXPECT_EQ(platform::TerminfoColours("wt-both"), 16);
  EXPECT_EQ(LibraryColours("wt-both"), 16);
}

}  // namespace
