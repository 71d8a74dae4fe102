#include "platform/keyboard/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using namespace std::string_view_literals;

constexpr Key Char(std::uint8_t character) { return {character, 0}; }
constexpr Key Ext(std::uint8_t scan) { return {0, scan}; }
constexpr Key F(int number) { return Ext(static_cast<std::uint8_t>(keys::kF1 + number - 1)); }
constexpr Key kEsc = Char(keys::kEsc);
constexpr Key kEnter = Char(keys::kEnter);
constexpr Key kBackspace = Char(keys::kBackspace);
constexpr Key kUnknown = Ext(0);
constexpr Key kStandIn = Char('?');

const CodePage437& Utf8() {
  static const CodePage437 charset("UTF-8");
  return charset;
}

void Push(KeyDecoder& decoder, std::string_view bytes) {
  decoder.Push(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<Key> Drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (const std::optional<Key> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

struct Case {
  std::string_view bytes;
  std::vector<Key> keys;
};

// Each complete in itself: no wait is needed to decide any of it.
const std::vector<Case> kCompleteInput = {
    // Characters and control codes.
    {"a", {Char('a')}},
    {" ~", {Char(' '), Char('~')}},
    {"3\rF", {Char('3'), kEnter, Char('F')}},
    {"\r", {kEnter}},
    {"\n", {kEnter}},
    {"\x7f", {kBackspace}},
    {"\b", {kBackspace}},
    {"\0"sv, {Ext(3)}},
    {"\x01\x04\x06\x13\t", {Char(1), Char(4), Char(6), Char(19), Char(9)}},
    // CSI with a letter; modifier parameters do not matter.
    {"\x1b[A", {Ext(keys::kUp)}},
    {"\x1b[B", {Ext(keys::kDown)}},
    {"\x1b[C", {Ext(keys::kRight)}},
    {"\x1b[D", {Ext(keys::kLeft)}},
    {"\x1b[H", {Ext(keys::kHome)}},
    {"\x1b[F", {Ext(keys::kEnd)}},
    {"\x1b[1;5A", {Ext(keys::kUp)}},
    {"\x1b[P\x1b[Q\x1b[R\x1b[S", {F(1), F(2), F(3), F(4)}},
    // CSI with "~", by number.
    {"\x1b[1~\x1b[7~", {Ext(keys::kHome), Ext(keys::kHome)}},
    {"\x1b[4~\x1b[8~", {Ext(keys::kEnd), Ext(keys::kEnd)}},
    {"\x1b[2~", {Ext(keys::kInsert)}},
    {"\x1b[3~", {Ext(keys::kDelete)}},
    {"\x1b[3;5~", {Ext(keys::kDelete)}},
    {"\x1b[5~", {Ext(keys::kPageUp)}},
    {"\x1b[6~", {Ext(keys::kPageDown)}},
    {"\x1b[11~\x1b[15~", {F(1), F(5)}},
    {"\x1b[17~\x1b[21~", {F(6), F(10)}},
    {"\x1b[23~\x1b[24~", {Ext(keys::kF11), Ext(keys::kF12)}},
    {"\x1b[16~\x1b[22~\x1b[25~\x1b[~\x1b[99999999999~", {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown}},
    // The Linux console's F1 to F5.
    {"\x1b[[A\x1b[[E", {F(1), F(5)}},
    {"\x1b[[F", {kUnknown}},
    // SS3.
    {"\x1bOA\x1bOB\x1bOC\x1bOD", {Ext(keys::kUp), Ext(keys::kDown), Ext(keys::kRight), Ext(keys::kLeft)}},
    {"\x1bOH\x1bOF", {Ext(keys::kHome), Ext(keys::kEnd)}},
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
    {"\x1bOx", {kUnknown}},
    // Alt and a key, by its scan code, in either case.
    {"\x1bq\x1bP\x1bo", {Ext(16), Ext(25), Ext(24)}},
    {"\x1b"
     "a\x1bL",
     {Ext(30), Ext(38)}},
    {"\x1bz\x1bM", {Ext(44), Ext(50)}},
    {"\x1b"
     "1\x1b"
     "9\x1b"
     "0",
     {Ext(120), Ext(128), Ext(129)}},
    {"\x1b-\x1b=", {Ext(130), Ext(131)}},
    {"\x1b!\x1b\r", {kUnknown, kUnknown}},
    // Esc is only Esc when nothing follows: here a sequence does.
    {"\x1b\x1b[A", {kEsc, Ext(keys::kUp)}},
    // Sequences of no key are one unknown key each, and none of their bytes become characters.
    {"\x1b[Z", {kUnknown}},
    {"\x1b[?1;2c", {kUnknown}},
    {"\x1b[<0;12;5M\x1b[<0;12;5m", {kUnknown, kUnknown}},
    {"\x1b[M !\xfe", {kUnknown}},
    {"\x1b[I\x1b[O", {kUnknown, kUnknown}},
    {"\x1b[200~hi\x1b[201~", {kUnknown, Char('h'), Char('i'), kUnknown}},
    {"\x1b[?A\x1b[1 A", {kUnknown, kUnknown}},  // an arrow's final byte, but private or with an intermediate
    // A control byte ends a sequence, and counts as itself.
    {"\x1b[1\r", {kUnknown, kEnter}},
    {"\x1b[1;\x1b[B", {kUnknown, Ext(keys::kDown)}},
    {"\x1b[[\r", {kUnknown, kEnter}},
    {"\x1bO\x7f", {kUnknown, kBackspace}},
    {"\x1b[M \x03", {kUnknown, Char(3)}},
    // Characters of the terminal's set as code page 437.
    {"\xc3\xa9", {Char(0x82)}},      // é
    {"\xc2\xbd", {Char(0xab)}},      // ½
    {"\xe2\x96\x91", {Char(0xb0)}},  // ░, three bytes
    // One stand-in for each character that code page 437 lacks, of any length.
    {"a\xe2\x82\xac"
     "b",
     {Char('a'), kStandIn, Char('b')}},                  // €
    {"\xef\xbc\x91\xef\xbc\x92", {kStandIn, kStandIn}},  // fullwidth 1 and 2
    {"5\xf0\x9f\x98\x80", {Char('5'), kStandIn}},        // an emoji, four bytes
    // The first and last character of each range that restricts its second byte.
    {"\xe0\xa0\x80\xed\x9f\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", {kStandIn, kStandIn, kStandIn, kStandIn}},
    // One stand-in for each byte that starts no character.
    {"\xff\xf5\xc0\xc1\xaf\xbf", {kStandIn, kStandIn, kStandIn, kStandIn, kStandIn, kStandIn}},
    // A sequence cut short is one stand-in; the byte that cut it counts afresh.
    {"\xc3x", {kStandIn, Char('x')}},
    {"\xe2\x82x", {kStandIn, Char('x')}},
    {"\xf0\x9f\x98\r", {kStandIn, kEnter}},
    {"\xc3\x1b[A", {kStandIn, Ext(keys::kUp)}},
    {"\xc3\xc3\xa9", {kStandIn, Char(0x82)}},
    // Overlong forms, surrogates and code points past 10FFFFh are cut at the byte that makes them so.
    {"\xc0\xaf", {kStandIn, kStandIn}},
    {"\xe0\x80\xaf", {kStandIn, kStandIn, kStandIn}},
    {"\xf0\x80\x80\xaf", {kStandIn, kStandIn, kStandIn, kStandIn}},
    {"\xed\xa0\x80", {kStandIn, kStandIn, kStandIn}},
    {"\xf4\x90\x80\x80", {kStandIn, kStandIn, kStandIn, kStandIn}},
    {"\xe0\xa5\xc3\xa9", {kStandIn, Char(0x82)}},
    // A terminal's replies are strings of no key, to ST or BEL, whatever they hold.
    {"\x1b]11;rgb:0000/0000/0000\x1b\\5", {Char('5')}},
    {"\x1b]0;a title\a\r", {kEnter}},
    {"\x1bP1$r0m\x1b\\\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\", {}},
    {"\x1b]2;\r\x7f\x03\xc3\xa9\x1b\\x", {Char('x')}},
    // An ESC that is no ST ends the string and begins its own sequence.
    {"\x1b]2;cut\x1b[A", {Ext(keys::kUp)}},
    // 8-bit C1 controls: strings to 9Ch or BEL, CSI and SS3 as their 7-bit forms, the rest no key.
    {"\x9d"
     "11;rgb:0/0/0\x9c"
     "5",
     {Char('5')}},
    {"\x90q\a\x98s\x9c\x9ep\x9c\x9f"
     "a\x9c",
     {}},
    {"\x9b"
     "A\x8fP",
     {Ext(keys::kUp), F(1)}},
    {"\x85\x84\x9c"
     "z",
     {kStandIn, kStandIn, kStandIn, Char('z')}},
    // A C1 introducer that anything but its sequence follows was typed: a byte of no character.
    {"\x9b\r\x8f\x7f", {kStandIn, kEnter, kStandIn, kBackspace}},
    {"\x9b"
     "1\r",
     {kUnknown, kEnter}},
    {"\x90\x1b[A", {kStandIn, Ext(keys::kUp)}},
    // A 7-bit string ends at ESC \ or BEL only: 9Ch is a byte of its UTF-8 text (U+015C here).
    {"\x1b]0;\xc5\x9c"
     "ab\x1b\\5",
     {Char('5')}},
    {"\x1b]2;\xc5\x9c\r\a5", {Char('5')}},
};

TEST(KeyDecoder, DecodesInputPushedInOnePiece) {
  for (const Case& c : kCompleteInput) {
    KeyDecoder decoder(Utf8());
    Push(decoder, c.bytes);
    EXPECT_EQ(Drain(decoder), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    EXPECT_FALSE(decoder.NeedsMore()) << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, DecodesTheSameWhenEveryByteIsARead) {
  for (const Case& c : kCompleteInput) {
    KeyDecoder decoder(Utf8());
    for (std::size_t i = 0; i < c.bytes.size(); ++i) Push(decoder, c.bytes.substr(i, 1));
    EXPECT_EQ(Drain(decoder), c.keys) << "bytes: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, ArrowSplitAcrossReadsIsStillAnArrow) {
  for (const std::size_t split : {1, 2}) {
    KeyDecoder decoder(Utf8());
    Push(decoder, "\x1b[A"sv.substr(0, split));
    EXPECT_TRUE(decoder.NeedsMore());
    EXPECT_EQ(decoder.Next(), std::nullopt);
    Push(decoder, "\x1b[A"sv.substr(split));
    EXPECT_EQ(Drain(decoder), std::vector{Ext(keys::kUp)}) << "split after " << split;
    EXPECT_FALSE(decoder.NeedsMore());
  }
}

struct HeldCase {
  std::string_view bytes;
  std::vector<Key> keysBeforeTimeout;
  std::vector<Key> keysAtTimeout;
};

TEST(KeyDecoderTimeout, DecidesWhatIsHeldWhenTheWaitExpires) {
  const HeldCase cases[] = {
      {"\x1b", {}, {kEsc}},
      {"x\x1b", {Char('x')}, {kEsc}},
      {"\x1b\x1b", {kEsc}, {kEsc}},
      {"\x1b[", {}, {kUnknown}},
      {"\x1bO", {}, {kUnknown}},
      {"\x1b[1;5", {}, {kUnknown}},
      {"\x1b[[", {}, {kUnknown}},
      {"\x1b[M!", {}, {kUnknown}},
      {"a\xc3", {Char('a')}, {kStandIn}},
      {"\xe2\x82", {}, {kStandIn}},
      {"\x90", {}, {kStandIn}},  // a lone 8-bit DCS: a byte typed, not a reply
      {"\x9d", {}, {kStandIn}},
      {"\x9b", {}, {kStandIn}},
      {"\x8f", {}, {kStandIn}},
      {"\x90q", {}, {}},  // a reply cut short
      {"\x9b"
       "1",
       {},
       {kUnknown}},
      {"\x1b]11;rgb:00", {}, {}},
      {"\x1bP", {}, {Ext(25)}},  // Alt+Shift+P, alone
      {"\x1b]11;rgb:00\x1b", {}, {}},
  };
  for (const HeldCase& c : cases) {
    const std::string shown = testing::PrintToString(std::string(c.bytes));
    KeyDecoder decoder(Utf8());
    Push(decoder, c.bytes);
    EXPECT_EQ(Drain(decoder), c.keysBeforeTimeout) << "bytes: " << shown;
    EXPECT_TRUE(decoder.NeedsMore()) << "bytes: " << shown;
    decoder.Timeout();
    EXPECT_EQ(Drain(decoder), c.keysAtTimeout) << "bytes: " << shown;
    EXPECT_FALSE(decoder.NeedsMore()) << "bytes: " << shown;
    // Nothing of the old sequence is left to change what comes next.
    Push(decoder, "A");
    EXPECT_EQ(Drain(decoder), std::vector{Char('A')}) << "bytes: " << shown;
  }
}

TEST(KeyDecoderTimeout, IsHarmlessWhenNothingIsHeld) {
  KeyDecoder decoder(Utf8());
  Push(decoder, "\x1b[A");
  decoder.Timeout();
  EXPECT_EQ(Drain(decoder), std::vector{Ext(keys::kUp)});
  EXPECT_FALSE(decoder.NeedsMore());
}

TEST(KeyDecoder, ReadsALongSequenceToItsEndAsOneUnknownKey) {
  std::string sequence = "\x1b[";
  for (int i = 0; i < 200; ++i) sequence += "1;";
  sequence += "A";  // an arrow's final byte, but far too long to be an arrow
  KeyDecoder decoder(Utf8());
  Push(decoder, sequence + "z");
  EXPECT_EQ(Drain(decoder), (std::vector{kUnknown, Char('z')}));
}

// The longest string still taken as a reply, and one byte more.
TEST(KeyDecoder, TakesAStringOf4096BytesWholeAndGivesUpAtThe4097th) {
  for (const std::string_view introducer : {"\x1b]"sv, "\x1bP"sv, "\x9d"sv, "\x9f"sv}) {
    const std::string shown = testing::PrintToString(std::string(introducer));
    KeyDecoder whole(Utf8());
    Push(whole, std::string(introducer) + std::string(4096, 'x'));
    EXPECT_TRUE(whole.NeedsMore()) << shown;
    Push(whole, "\x1b\\5");
    EXPECT_EQ(Drain(whole), std::vector{Char('5')}) << shown;

    KeyDecoder tooLong(Utf8());
    Push(tooLong, std::string(introducer) + std::string(4097, 'x'));
    EXPECT_FALSE(tooLong.NeedsMore()) << shown;
    Push(tooLong, "5");
    EXPECT_EQ(Drain(tooLong), std::vector{Char('5')}) << shown;
  }
}

TEST(KeyDecoder, GivesUpAStringLongerThanAnyReplySoThatTypingGoesOn) {
  KeyDecoder decoder(Utf8());
  Push(decoder, "\x1b]" + std::string(100000, ';'));
  Push(decoder, "5");
  const std::vector<Key> keys = Drain(decoder);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), Char('5'));
  EXPECT_LT(keys.size(), 100000u);
  EXPECT_FALSE(decoder.NeedsMore());
}

TEST(KeyDecoder, TakesSingleByteCharactersOfASingleByteSet) {
  const CodePage437 pc("CP437");
  KeyDecoder decoder(pc);
  Push(decoder, "\x82\xb0");
  EXPECT_EQ(Drain(decoder), (std::vector{Char(0x82), Char(0xb0)}));
  EXPECT_FALSE(decoder.NeedsMore());
}

TEST(KeyDecoder, InASingleByteSetACharacterOfTheC1RangeIsACharacter) {
  // 90h is ░ in KOI8-R, which code page 437 has, and ђ in CP1251, which it lacks: neither begins a string.
  const CodePage437 koi8("KOI8-R");
  KeyDecoder cyrillic(koi8);
  Push(cyrillic,
       "\x90"
       "5");
  EXPECT_EQ(Drain(cyrillic), (std::vector{Char(0xb0), Char('5')}));
  const CodePage437 windows("CP1251");
  KeyDecoder other(windows);
  Push(other,
       "\x90\x9b"
       "5");
  EXPECT_EQ(Drain(other), (std::vector{kStandIn, kStandIn, Char('5')}));
  EXPECT_FALSE(other.NeedsMore());
}

TEST(KeyDecoder, InAnAsciiSetEveryByteFrom80hIsOneStandIn) {
  const CodePage437 ascii("ANSI_X3.4-1968");
  KeyDecoder decoder(ascii);
  Push(decoder,
       "\xc3\xa9\xc2\xbd"
       "5");  // é and ½ in UTF-8: two bytes each
  EXPECT_EQ(Drain(decoder), (std::vector{kStandIn, kStandIn, kStandIn, kStandIn, Char('5')}));
  for (int byte = 0x80; byte <= 0xff; ++byte) {
    KeyDecoder one(ascii);
    Push(one, std::string(1, static_cast<char>(byte)));
    one.Timeout();  // the C1 introducers wait for the rest of their sequence first
    EXPECT_EQ(Drain(one), std::vector{kStandIn}) << "byte " << byte;
  }
}

struct CharsetCase {
  const char* codeset;
  std::string_view bytes;
  std::vector<Key> keys;
};

// Characters of the multi-byte sets of Chinese, Japanese and Korean terminals, each whole: no byte of one
// is a key of its own, though their later bytes may be ASCII letters and digits.
const std::vector<CharsetCase> kMultiByteInput = {
    // GB18030: two bytes, or four with digits for the second and fourth.
    {"GB18030", "\xa8\xa6", {Char(0x82)}},  // é
    {"GB18030",
     "5\x81\x30\x87\x35"
     "5",
     {Char('5'), Char(0x80), Char('5')}},                           // Ç
    {"GB18030", "\xa8\x54\xa9\xa4", {Char(0xcd), Char(0xc4)}},      // ═ ─
    {"GB18030", "\xd6\xd0\xa3\xb1", {kStandIn, kStandIn}},          // 中 and a fullwidth 1
    {"GB18030", "\x95\x32\x82\x36\x81\x40", {kStandIn, kStandIn}},  // U+20000, U+4E02
    {"GB18030", "\x9b\x41", {kStandIn}},                            // its C1 bytes begin characters: no CSI
    {"GB18030", "\x80\xff", {kStandIn, kStandIn}},                  // no character starts with either
    // A character cut short: one stand-in, and the byte that cut it on its own.
    {"GB18030", "\x81\r", {kStandIn, kEnter}},
    {"GB18030", "\x81\x30\r", {kStandIn, kEnter}},
    {"GB18030", "\x81\x30\x81\x7f", {kStandIn, kBackspace}},
    {"GB18030", "\x81\x30\x81\x1b[A", {kStandIn, Ext(keys::kUp)}},
    {"GB18030", "\x81\x30\x81\x41", {kStandIn, Char('A')}},
    // EUC-JP: two bytes, three after 8Fh, two after 8Eh (half-width katakana).
    {"EUC-JP", "\xa6\xc1\xa8\xa1", {Char(0xe0), Char(0xc4)}},  // α ─
    {"EUC-JP", "\x8f\xab\xb1", {Char(0x82)}},                  // é: 8Fh begins it, no SS3
    {"EUC-JP",
     "\xa4\xa2\x8e\xb1"
     "1",
     {kStandIn, kStandIn, Char('1')}},  // あ ｱ
    {"EUC-JP",
     "\x9b"
     "A",
     {Ext(keys::kUp)}},  // a C1 byte that begins no character is still CSI
    {"EUC-JP", "\xa4\x41", {kStandIn, Char('A')}},
    {"EUC-JP", "\xa4\x9b", {kStandIn, kStandIn}},  // a C1 byte that cuts a character is no CSI
    {"EUC-JP", "\xa4\x8f\xab\xb1", {kStandIn, Char(0x82)}},
    // EUC-KR and Big5, whose second bytes from 40h include ASCII letters and the backslash.
    {"EUC-KR", "\xb0\xa1\xa6\xa1", {kStandIn, Char(0xc4)}},  // 가 ─
    {"EUC-KR", "\x8fP", {F(1)}},                             // 8Fh is SS3 here
    {"BIG5", "\xa3\x5c\xa4\x40", {Char(0xe0), kStandIn}},    // α 一
    {"BIG5", "\xa4\r", {kStandIn, kEnter}},
};

TEST(KeyDecoder, ReadsACharacterOfAMultiByteSetWholeInOnePieceOrByteByByte) {
  for (const CharsetCase& c : kMultiByteInput) {
    const std::string shown = std::string(c.codeset) + ": " + testing::PrintToString(std::string(c.bytes));
    const CodePage437 charset(c.codeset);
    KeyDecoder whole(charset);
    Push(whole, c.bytes);
    EXPECT_EQ(Drain(whole), c.keys) << shown;
    EXPECT_FALSE(whole.NeedsMore()) << shown;
    KeyDecoder pieces(charset);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) Push(pieces, c.bytes.substr(i, 1));
    EXPECT_EQ(Drain(pieces), c.keys) << shown;
  }
}

TEST(KeyDecoder, TypedInAMultiByteSetEveryCharacterCodePage437SharesWithItIsItself) {
  for (const char* codeset : {"GB18030", "EUC-JP", "EUC-KR", "BIG5", "BIG5-HKSCS", "EUC-TW"}) {
    const CodePage437 charset(codeset);
    for (int c = 128; c < 256; ++c) {
      const std::string_view bytes = charset.Encode(static_cast<std::uint8_t>(c));
      if (bytes == "?") continue;
      KeyDecoder decoder(charset);
      Push(decoder, std::string(bytes) + "7");
      EXPECT_EQ(Drain(decoder), (std::vector{Char(static_cast<std::uint8_t>(c)), Char('7')}))
          << codeset << ", character " << c;
    }
  }
}

// What was typed for each key, in the terminal's own set: the character's bytes also where code page
// 437 lacks it and the key is a stand-in, `?` for bytes of no character, nothing for a key that is no
// character. The keys are the same as ever.
TEST(KeyDecoder, KeepsWhatWasTypedForEachCharacterInTheTerminalsSet) {
  const struct {
    const char* codeset;
    std::string_view bytes;
    std::vector<std::pair<Key, std::string_view>> typed;
  } cases[] = {
      {"UTF-8", "a\r\x7f", {{Char('a'), "a"}, {kEnter, "\r"}, {kBackspace, "\x7f"}}},
      {"UTF-8",
       "\xc3\xa4\xd0\xbf\xe4\xb8\xad",
       {{Char(0x84), "\xc3\xa4"}, {kStandIn, "\xd0\xbf"}, {kStandIn, "\xe4\xb8\xad"}}},
      {"UTF-8", "\xff\xd0\r", {{kStandIn, "?"}, {kStandIn, "?"}, {kEnter, "\r"}}},  // no character; one cut short
      {"UTF-8", "\x1b[A\x1b\x1bx", {{Ext(keys::kUp), ""}, {kEsc, ""}, {Ext(45), ""}}},
      {"GB18030",
       "\x81\x30\x87\x35\x95\x32\x82\x36",
       {{Char(0x80), "\x81\x30\x87\x35"}, {kStandIn, "\x95\x32\x82\x36"}}},
      {"KOI8-R", "\xd0\x90", {{kStandIn, "\xd0"}, {Char(0xb0), "\x90"}}},  // п, ░
  };
  for (const auto& c : cases) {
    const std::string shown = std::string(c.codeset) + ": " + testing::PrintToString(std::string(c.bytes));
    const CodePage437 charset(c.codeset);
    for (const bool byteByByte : {false, true}) {
      KeyDecoder decoder(charset);
      if (byteByByte) {
        for (std::size_t i = 0; i < c.bytes.size(); ++i) Push(decoder, c.bytes.substr(i, 1));
      } else {
        Push(decoder, c.bytes);
      }
      decoder.Timeout();
      for (const auto& [key, typed] : c.typed) {
        const std::optional<Key> got = decoder.Next();
        ASSERT_TRUE(got.has_value()) << shown;
        EXPECT_EQ(*got, key) << shown;
        EXPECT_EQ(decoder.Typed(), typed) << shown;
      }
      EXPECT_FALSE(decoder.Next().has_value()) << shown;
    }
  }
}

TEST(KeyDecoderTimeout, GivesOneStandInForACharacterOfAMultiByteSetCutShortByTheWait) {
  const std::pair<const char*, std::string_view> cases[] = {{"GB18030", "\x81"},
                                                            {"GB18030", "\x81\x30"},
                                                            {"GB18030", "\x81\x30\x87"},
                                                            {"EUC-JP", "\x8f\xab"},
                                                            {"BIG5", "\xa4"}};
  for (const auto& [codeset, bytes] : cases) {
    const std::string shown = std::string(codeset) + ": " + testing::PrintToString(std::string(bytes));
    const CodePage437 charset(codeset);
    KeyDecoder decoder(charset);
    Push(decoder, bytes);
    EXPECT_EQ(Drain(decoder), std::vector<Key>{}) << shown;
    EXPECT_TRUE(decoder.NeedsMore()) << shown;
    decoder.Timeout();
    EXPECT_EQ(Drain(decoder), std::vector{kStandIn}) << shown;
    Push(decoder, "5");
    EXPECT_EQ(Drain(decoder), std::vector{Char('5')}) << shown;
  }
}

bool IsDefinedKey(Key key) {
  static const std::set<int> kScans = [] {
    std::set<int> scans = {
        0,          3,           keys::kHome,     keys::kUp,     keys::kPageUp, keys::kLeft, keys::kRight,
        keys::kEnd, keys::kDown, keys::kPageDown, keys::kInsert, keys::kDelete, keys::kF11,  keys::kF12};
    const std::pair<int, int> ranges[] = {{16, 25}, {30, 38}, {44, 50}, {59, 68}, {120, 131}};
    for (const auto& [first, last] : ranges) {
      for (int scan = first; scan <= last; ++scan) scans.insert(scan);
    }
    return scans;
  }();
  if (key.IsExtended()) return kScans.contains(key.scan);
  return key.scan == 0 && key.character != keys::kLineFeed && key.character != 127;
}

// Random bytes, weighted towards those that start or continue sequences in `interesting`.
std::string RandomBytes(std::mt19937& random, std::string_view interesting) {
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, interesting.size() - 1);
  std::string bytes(static_cast<std::size_t>(length(random)), '\0');
  for (char& byte : bytes) {
    byte = random() % 2 ? interesting[pick(random)] : static_cast<char>(anyByte(random));
  }
  return bytes;
}

// Any bytes, pushed whole or in pieces, give the same keys, every one a key the PC has, and leave
// nothing held once the wait is over.
void ExpectTheSameDefinedKeysFromAnyPieces(const CodePage437& charset, std::string_view interesting, int runs) {
  std::mt19937 random(437);
  for (int run = 0; run < runs; ++run) {
    const std::string bytes = RandomBytes(random, interesting);
    const std::string shown = testing::PrintToString(bytes);

    KeyDecoder whole(charset);
    Push(whole, bytes);
    whole.Timeout();
    const std::vector<Key> keys = Drain(whole);

    KeyDecoder pieces(charset);
    std::vector<Key> keysFromPieces;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t size = std::min<std::size_t>(random() % 5 + 1, bytes.size() - at);
      Push(pieces, std::string_view(bytes).substr(at, size));
      at += size;
      for (const Key key : Drain(pieces)) keysFromPieces.push_back(key);
    }
    pieces.Timeout();
    for (const Key key : Drain(pieces)) keysFromPieces.push_back(key);

    ASSERT_EQ(keysFromPieces, keys) << "bytes: " << shown;
    ASSERT_FALSE(whole.NeedsMore()) << "bytes: " << shown;
    ASSERT_FALSE(pieces.NeedsMore()) << "bytes: " << shown;
    for (const Key key : keys) {
      ASSERT_TRUE(IsDefinedKey(key)) << "bytes: " << shown << " key " << int{key.character} << "," << int{key.scan};
    }
  }
}

TEST(KeyDecoderProperty, AnyBytesInAnyPiecesGiveTheSameDefinedKeysAndLeaveNothingHeld) {
  ExpectTheSameDefinedKeysFromAnyPieces(
      Utf8(), "\x1b\x1b\x1b[[O;1~AM<]P_\\\a\r\x7f\xc3\xa9\xe2\x82\xac\x80\x9b\x9c\x9d\xff", 3000);
}

TEST(KeyDecoderProperty, InTheMultiByteSetsAnyBytesInAnyPiecesGiveTheSameDefinedKeys) {
  for (const char* codeset : {"GB18030", "EUC-JP", "BIG5"}) {
    SCOPED_TRACE(codeset);
    const CodePage437 charset(codeset);
    ExpectTheSameDefinedKeysFromAnyPieces(charset,
                                          "\x1b[A\r\x7f\x81\x30\x87\x35\x8e\x8f\xa3\x5c\xa8\xab\xb1\x9b\x40\xff", 1000);
  }
}

}  // namespace
}  // namespace platform
