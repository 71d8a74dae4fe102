#include "platform/screen/code_page_437.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <string>
#include <string_view>

#include "support/generated_locale.h"

namespace platform {
namespace {

struct EncodeCase {
  const char* codeset;
  std::uint8_t character;
  std::string_view bytes;
};

TEST(CodePage437, WritesACharacterTheTerminalsSetLacksAsAQuestionMark) {
  const EncodeCase cases[] = {
      // The CJK sets have some of the PC's characters and not others.
      {"EUC-JP", 0xC4, "\xa8\xa1"},      // ─
      {"EUC-JP", 0xE0, "\xa6\xc1"},      // α
      {"EUC-JP", 0x82, "\x8f\xab\xb1"},  // é, three bytes
      {"EUC-JP", 0xCD, "?"},             // ═
      {"EUC-JP", 0xB0, "?"},             // ░
      {"EUC-JP", 0x01, "?"},             // ☺
      // EUC-JP's converter gives its backslash for the yen sign, which that byte is not in the set.
      {"EUC-JP", 0x9D, "?"},
      {"GB18030", 0x80, "\x81\x30\x87\x35"},  // Ç, four bytes
      {"GB18030", 0xCD, "\xa8\x54"},          // ═
      {"GB18030", 0x7F, "\x81\x36\xe7\x37"},  // ⌂
      {"EUC-KR", 0xC4, "\xa6\xa1"},           // ─
      {"EUC-KR", 0x03, "\xa2\xbe"},           // ♥
      {"EUC-KR", 0xCD, "?"},                  // ═
      {"BIG5", 0xE0, "\xa3\x5c"},             // α
      {"BIG5", 0xCD, "\xa2\xa4"},             // ═
      {"BIG5", 0x82, "?"},                    // é
      {"KOI8-R", 0xB0, "\x90"},               // ░
      {"KOI8-R", 0x82, "?"},                  // é
      {"ANSI_X3.4-1968", 0x82, "?"},
      {"ANSI_X3.4-1968", 0x01, "?"},
      {"UTF-8", 0x01, "☺"},
      {"UTF-8", 0xCD, "═"},
      // Printable ASCII is itself in every set.
      {"EUC-JP", '\\', "\\"},
      {"ANSI_X3.4-1968", '~', "~"},
  };
  for (const EncodeCase& c : cases) {
    const CodePage437 charset(c.codeset);
    EXPECT_EQ(charset.Encode(c.character), c.bytes) << c.codeset << ", character " << int{c.character};
  }
}

TEST(CodePage437, ReadsEveryCharacterItWritesBackAsItself) {
  for (const char* codeset :
       {"UTF-8", "GB18030", "EUC-JP", "EUC-KR", "BIG5", "BIG5-HKSCS", "EUC-TW", "KOI8-R", "ISO-8859-1", "CP1251"}) {
    const CodePage437 charset(codeset);
    int shown = 0;
    for (int c = 128; c < 256; ++c) {
      const std::string_view bytes = charset.Encode(static_cast<std::uint8_t>(c));
      if (bytes == "?") continue;
      ++shown;
      EXPECT_EQ(charset.Read(bytes), CodePage437::Bytes::kCharacter) << codeset << ", character " << c;
      EXPECT_EQ(charset.Decode(bytes), c) << codeset << ", character " << c;
      for (std::size_t length = 1; length < bytes.size(); ++length) {
        EXPECT_EQ(charset.Read(bytes.substr(0, length)), CodePage437::Bytes::kBeginning)
            << codeset << ", character " << c << ", " << length << " bytes";
      }
    }
    EXPECT_GT(shown, 0) << codeset;
  }
}

struct ReadCase {
  const char* codeset;
  std::string_view bytes;
  CodePage437::Bytes read;
};

TEST(CodePage437, TellsWholeCharactersFromTheirBeginningsAndFromBytesOfNone) {
  using enum CodePage437::Bytes;
  const ReadCase cases[] = {
      {"GB18030", "\xd6\xd0", kCharacter},          // 中
      {"GB18030", "\x95\x32\x82\x36", kCharacter},  // U+20000
      {"GB18030", "\x81", kBeginning},
      {"GB18030", "\x81\x30", kBeginning},
      {"GB18030", "\x81\x30\x81", kBeginning},
      {"GB18030", "\x80", kNoCharacter},
      {"GB18030", "\xff", kNoCharacter},
      {"GB18030", "\x81\x0d", kNoCharacter},
      {"GB18030", "\x81\x30\x81\x41", kNoCharacter},
      // The converter would wait for the fourth byte to judge the third; a control is never in a character.
      {"GB18030", "\x81\x30\x0d", kNoCharacter},
      {"GB18030", "\x81\x30\x1b", kNoCharacter},
      {"GB18030", "\x81\x30\x7f", kNoCharacter},
      {"GB18030", "\xd6\xd0\xd6", kNoCharacter},  // a character and the start of another
      {"EUC-JP", "\x8f", kBeginning},
      {"EUC-JP", "\x8f\xab", kBeginning},
      {"EUC-JP", "\x8e\xb1", kCharacter},  // half-width katakana
      {"EUC-JP", "\x9b", kNoCharacter},    // a C1 control
      {"EUC-JP", "\xa4\x41", kNoCharacter},
      {"EUC-KR", "\x8f", kNoCharacter},
      {"BIG5", "\xa4\x40", kCharacter},
      {"BIG5", "\xa4\x0d", kNoCharacter},
      {"KOI8-R", "\x90", kCharacter},
      {"ISO-8859-1", "\x90", kNoCharacter},  // a C1 control
      {"ISO-8859-1", "\xe9", kCharacter},
      {"UTF-8", "\xe2\x82", kBeginning},
      {"UTF-8", "\xe2\x82\xac", kCharacter},
      {"UTF-8", "\xe0\x80", kNoCharacter},
      {"UTF-8", "\xc3\xa9\xa9", kNoCharacter},
      {"no such set", "\xe9", kNoCharacter},
  };
  for (const ReadCase& c : cases) {
    const CodePage437 charset(c.codeset);
    EXPECT_EQ(charset.Read(c.bytes), c.read) << c.codeset << ": " << testing::PrintToString(std::string(c.bytes));
  }
}

// The terminal's locale, set for one test and put back after it.
class LocaleOfTheTest {
 public:
  explicit LocaleOfTheTest(const std::string& name, const std::string& folder = "") {
    if (!folder.empty()) setenv("LOCPATH", folder.c_str(), 1);
    setenv("LC_ALL", name.c_str(), 1);
  }
  ~LocaleOfTheTest() {
    unsetenv("LOCPATH");
    unsetenv("LC_ALL");
    std::setlocale(LC_CTYPE, "C");
  }
  LocaleOfTheTest(const LocaleOfTheTest&) = delete;
  LocaleOfTheTest& operator=(const LocaleOfTheTest&) = delete;
};

TEST(CodePage437, WritesACharacterThatTheLocaleShowsInTwoColumnsAsAQuestionMark) {
  const test_support::GeneratedLocale gb18030("zh_CN", "GB18030");
  if (!gb18030.Made()) GTEST_SKIP() << gb18030.WhyNot();
  const LocaleOfTheTest inLocale(gb18030.Name(), gb18030.Folder());
  const CodePage437 charset("");
  // Its characters of two bytes are two columns wide there; those of four bytes one.
  EXPECT_EQ(charset.Encode(0x82), "?");                 // é, A8A6h
  EXPECT_EQ(charset.Encode(0xCD), "?");                 // ═, A854h
  EXPECT_EQ(charset.Encode(0x80), "\x81\x30\x87\x35");  // Ç
  EXPECT_EQ(charset.Encode('5'), "5");
  // What the terminal cannot show in one column is still read as the character typed.
  EXPECT_EQ(charset.Decode("\xa8\xa6"), 0x82);
}

TEST(CodePage437, TakesTheWidthsOfAUtf8LocaleAsOneColumn) {
  const LocaleOfTheTest inLocale("C.UTF-8");
  const CodePage437 charset("");
  const CodePage437 named("UTF-8");
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(charset.Encode(static_cast<std::uint8_t>(c)), named.Encode(static_cast<std::uint8_t>(c))) << c;
  }
}

}  // namespace
}  // namespace platform
