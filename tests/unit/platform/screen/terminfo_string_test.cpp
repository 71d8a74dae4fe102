// The program puts its numbers into the terminal's cup, cuf and setaf itself: the same bytes as terminfo's
// own tparm for every entry of the system's terminfo database, direct colours' red, green and blue
// included, and no padding.

#include "platform/screen/terminfo_string.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// What terminfo gives for a name that is no string capability: the address -1.
const char* const kNotAString = reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)

std::set<std::string> EntryNames() {
  std::set<std::string> names;
  for (const char* folder : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    }
  }
  return names;
}

TEST(TerminfoString, PutsInParametersAsTparmDoesForEveryEntry) {
  int compared = 0;
  for (const std::string& name : EntryNames()) {
    int error = 0;
    if (setupterm(name.c_str(), 1, &error) != OK) {
      if (cur_term != nullptr) del_curterm(cur_term);
      continue;
    }
    const bool direct = tigetnum(const_cast<char*>("colors")) >= 0x1000000;
    for (const char* capability : {"cup", "cuf", "setaf", "hpa"}) {
      const char* text = tigetstr(const_cast<char*>(capability));
      if (text == nullptr || text == kNotAString) continue;
      std::vector<std::pair<int, int>> parameters = {{0, 0}, {0, 79}, {24, 0}, {9, 10}, {99, 99}, {254, 254}, {7, 15}};
      // A direct-colour entry's setaf takes red, green and blue as one number.
      if (direct && capability == std::string_view("setaf"))
        parameters.insert(parameters.end(), {{0xFFFF55, 0}, {0x55FFFF, 0}, {0xAAAAAA, 0}});
      for (const auto& [first, second] : parameters) {
        const char* expected = tiparm(text, first, second);
        if (expected == nullptr) continue;
        std::string actual;
        platform::AppendWithParameters(actual, text, first, second);
        ASSERT_EQ(actual, expected) << name << " " << capability << "(" << first << ", " << second << ")";
        ++compared;
      }
    }
    del_curterm(cur_term);
  }
  EXPECT_GT(compared, 1000) << "the database holds the entries of ncurses-base at least";
}

struct LanguageCase {
  const char* capability;
  int first;
  int second;
  const char* expected;
  int third = 0;
};

// The parts of the language the entries here may not all use.
const LanguageCase kLanguageCases[] = {
    {"%p1%p2%+%d", 3, 4, "7"},
    {"%p1%p2%-%d %p1%p2%*%d %p1%p2%/%d %p1%p2%m%d", 9, 4, "5 36 2 1"},
    {"%p1%{0}%/%d", 9, 0, "0"},
    {"%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d", 12, 10, "8 14 6"},
    {"%p1%p2%=%d%p1%p2%>%d%p1%p2%<%d%p1%p2%A%d%p1%{0}%O%d", 5, 5, "10011"},
    {"%p1%!%d %p1%~%d", 0, 0, "1 -1"},
    {"%p1%Pa%p2%PZ%gZ%d%ga%d", 1, 2, "21"},
    {"%?%p1%{2}%>%tbig%e%p1%{1}%=%tone%eother%;!", 1, 0, "one!"},
    {"%?%p1%t%?%p2%tboth%eonly%;%enone%;", 1, 0, "only"},
    {"%p1%3d|%p1%:-3d|%p1%03d|%p1%.2d|%p1% d|%p1%-3d", 7, 0, "  7|7  |007|07| 7|3d"},
    {"%p1%x %p1%X %p1%#x %p1%o %p1%#o", 255, 0, "ff FF 0xff 377 0377"},
    {"%p1%c%'A'%c%{66}%c", 67, 0, "CAB"},
    {"%p1%c", 0, 0, "\x80"},
    {"100%%", 0, 0, "100%"},
    {"\x1b[38:2:%p1%d:%p2%d:%p3%dm", 255, 255, "\x1b[38:2:255:255:85m", 85},  // setrgbf: red, green, blue
    {"%i%p1%d;%p2%d;%p3%d", 1, 2, "2;3;3", 3},                                // %i counts the first two only
};

TEST(TerminfoString, KnowsTheWholeLanguage) {
  for (const LanguageCase& example : kLanguageCases) {
    std::string actual;
    platform::AppendWithParameters(actual, example.capability, example.first, example.second, example.third);
    EXPECT_EQ(actual, example.expected) << example.capability;
    EXPECT_EQ(actual, tiparm(example.capability, example.first, example.second, example.third)) << example.capability;
  }
}

TEST(TerminfoString, LeavesOutPaddingAndOnlyPadding) {
  const std::pair<const char*, const char*> cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"\x1a$<1/>", "\x1a"},
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"a$<2.5*/>b$<10*>c", "abc"},
      {"$<x>$<>$<5", "$<x>$<>$<5"},
  };
  for (const auto& [capability, expected] : cases)
    EXPECT_EQ(platform::WithoutPadding(capability), expected) << capability;
}

}  // namespace
