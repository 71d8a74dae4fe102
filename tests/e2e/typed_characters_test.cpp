// Characters typed at the count prompt that code page 437 lacks, or bytes that are no character of the
// terminal's set: each is echoed as "?" and the answer refused, in UTF-8, in the C locale and in the
// multi-byte sets of Chinese and Japanese terminals alike.

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "output_menu.h"
#include "program_under_test.h"
#include "support/generated_locale.h"
#include "support/keys.h"

namespace e2e {
namespace {

using test_support::ExitStatus;
using test_support::GeneratedLocale;
using test_support::PtySession;
using test_support::VtermScreen;
namespace keys = test_support::keys;

struct TypedCase {
  const char* locale;  // LC_ALL of the program
  std::string typed;   // the bytes the keyboard sends, in UTF-8 as the test's terminal has it
  std::string shown;   // what the answer shows after the prompt
};

// One cell each: the characters of UTF-8 text.
int CharactersIn(std::string_view text) {
  const auto isFirstByte = [](char byte) { return (byte & 0xC0) != 0x80; };
  return static_cast<int>(std::count_if(text.begin(), text.end(), isFirstByte));
}

TEST(TypedCharactersEndToEnd, ACharacterTheProgramCannotTakeIsEchoedAsAQuestionMarkAndRefused) {
  const TypedCase cases[] = {
      {"C.UTF-8", "€", "?"},
      {"C.UTF-8", "１２", "??"},  // fullwidth digits
      {"C.UTF-8", "5€", "5?"},
      {"C.UTF-8", "é", "é"},  // code page 437 has it: echoed as itself, and refused as a letter
      {"C", "é", "??"},       // in the C locale no byte from 80h is a character: one "?" for each
      {"C", "½", "??"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + c.locale + ", typed \"" + c.typed + "\"");
    PtySession session(ProgramOptions({{"LC_ALL", c.locale}}));
    ASSERT_TRUE(StartAtFirstPrompt(session));
    session.Type(c.typed);
    const int answerEnd = static_cast<int>(kPrompt.size()) + CharactersIn(c.shown);
    ASSERT_TRUE(session.WaitUntil("the echo", [&](const VtermScreen& screen) {
      return screen.Row(3) == std::string(kPrompt) + c.shown && screen.CursorColumn() == answerEnd + 1;
    }));
    session.Type(keys::kEnter);
    ASSERT_TRUE(session.WaitUntil("the warning and the prompt on row 6", RefusedOn(3)));
    const VtermScreen& screen = session.Screen();
    EXPECT_EQ(screen.Row(3), std::string(kPrompt) + c.shown) << screen.Dump();
    EXPECT_EQ(screen.Bells(), 1);
    // It asks again, and an empty answer then ends the run as always.
    session.Type(keys::kEnter);
    EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    EXPECT_EQ(session.Screen().CursorRow(), 7);
  }
}

// The program's bytes in `codeset` as UTF-8, each byte of no character as U+FFFD; a character cut at the
// end of what was read so far is left for later.
std::string AsUtf8(std::string_view bytes, const char* codeset) {
  iconv_t converter = iconv_open("UTF-8", codeset);
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    ADD_FAILURE() << "iconv cannot read " << codeset;
    return {};
  }
  std::string text;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char buffer[256];
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const bool stopped = iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1);
    text.append(buffer, static_cast<std::size_t>(out - buffer));
    if (!stopped || errno == E2BIG) continue;
    if (errno == EINVAL) break;
    text += "\xef\xbf\xbd";
    ++in;
    --inLeft;
  }
  iconv_close(converter);
  return text;
}

// A check of the screen of a terminal window in `codeset`. libvterm reads only UTF-8, so it is given the
// program's bytes converted, as a window is when luit or GNU screen's encoding converts for it.
PtySession::ScreenCheck InCodeset(const PtySession& session, const char* codeset, PtySession::ScreenCheck check) {
  return [&session, codeset, check = std::move(check)](const VtermScreen&) {
    VtermScreen window;
    window.Feed(AsUtf8(session.Output(), codeset));
    return check(window);
  };
}

std::string WindowDump(const PtySession& session, const char* codeset) {
  VtermScreen window;
  window.Feed(AsUtf8(session.Output(), codeset));
  return window.Dump();
}

struct MultiByteCase {
  std::string typed;  // in the locale's set
  std::string shown;  // in UTF-8
};

struct LocaleCases {
  const char* source;
  const char* charmap;
  std::vector<MultiByteCase> cases;
};

// Each character is one key: itself where code page 437 has it and the terminal shows it in one column,
// else one "?". None of its bytes, digits among them, is a key of its own.
TEST(TypedCharactersEndToEnd, ACharacterOfAMultiByteSetIsOneCharacterAndRefused) {
  const LocaleCases locales[] = {
      {"zh_CN",
       "GB18030",
       {
           {"\xd6\xd0", "?"},                   // 中
           {"5\x81\x30\x87\x35", "5Ç"},         // four bytes, with 0 and 5 among them
           {"\xa8\xa6\x95\x32\x82\x36", "??"},  // é, two columns wide there; U+20000
           {"\xa3\xb1\xa3\xb2", "??"},          // fullwidth 1 and 2
       }},
      {"ja_JP",
       "EUC-JP",
       {
           {"\xa4\xa2", "?"},                 // あ
           {"1\x8f\xab\xb1\x8e\xb1", "1??"},  // é in three bytes, two columns wide there; ｱ
       }},
  };
  for (const LocaleCases& locale : locales) {
    const GeneratedLocale generated(locale.source, locale.charmap);
    if (!generated.Made()) GTEST_SKIP() << generated.WhyNot();
    for (const MultiByteCase& c : locale.cases) {
      SCOPED_TRACE("LC_ALL=" + generated.Name() + ", typed " + testing::PrintToString(c.typed));
      PtySession session(ProgramOptions(generated.Environment()));
      ASSERT_TRUE(StartAtFirstPrompt(session));
      session.Type(c.typed);
      const int answerEnd = static_cast<int>(kPrompt.size()) + CharactersIn(c.shown);
      ASSERT_TRUE(session.WaitUntil("the echo", InCodeset(session, locale.charmap,
                                                          [&](const VtermScreen& window) {
                                                            return window.Row(3) == std::string(kPrompt) + c.shown &&
                                                                   window.CursorColumn() == answerEnd + 1;
                                                          })))
          << WindowDump(session, locale.charmap);
      session.Type(keys::kEnter);
      ASSERT_TRUE(
          session.WaitUntil("the warning and the prompt on row 6", InCodeset(session, locale.charmap, RefusedOn(3))))
          << WindowDump(session, locale.charmap);
      EXPECT_EQ(session.Screen().Bells(), 1);
      session.Type(keys::kEnter);
      EXPECT_EQ(session.WaitForExit(), ExitStatus::Code(0));
    }
  }
}

// Backspace takes the whole character back, so that nothing of it is left to spoil the count.
TEST(TypedCharactersEndToEnd, BackspaceRemovesACharacterOfAMultiByteSetWhole) {
  const GeneratedLocale generated("ja_JP", "EUC-JP");
  if (!generated.Made()) GTEST_SKIP() << generated.WhyNot();
  PtySession session(ProgramOptions(generated.Environment()));
  ASSERT_TRUE(StartAtFirstPrompt(session));
  session.Type("1\x8f\xab\xb1");  // 1é, é in three bytes, of which the first is no SS3 here
  ASSERT_TRUE(session.WaitUntil("the echo", InCodeset(session, "EUC-JP",
                                                      [](const VtermScreen& window) {
                                                        return window.Row(3) == std::string(kPrompt) + "1?" &&
                                                               window.CursorColumn() == kAnswerColumn + 2;
                                                      })))
      << WindowDump(session, "EUC-JP");
  session.Type(keys::kBackspace);
  session.Type(keys::kEnter);
  // One test, taken: the output menu follows.
  ASSERT_TRUE(session.WaitUntil("the output menu on row 5", InCodeset(session, "EUC-JP",
                                                                      [](const VtermScreen& window) {
                                                                        return window.Row(3) ==
                                                                                   std::string(kPrompt) + "1" &&
                                                                               MenuWaitsOn(5)(window);
                                                                      })))
      << WindowDump(session, "EUC-JP");
}

}  // namespace
}  // namespace e2e
