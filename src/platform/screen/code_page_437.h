#pragma once
// The PC character set, code page 437, and the terminal's own character set: UTF-8 as a rule, or any set
// a locale names (ISO 8859, KOI8, GB18030, EUC-JP, EUC-KR, Big5 ...). Every character of the program is
// one byte of code page 437 and takes one column; this converts it to the bytes the terminal shows it
// with, and a typed character back. The tables and converters are made with iconv the first time a
// character outside printable ASCII is met, so most runs never open a converter.

#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CodePage437 {
 public:
  // What a run of the terminal's bytes is, read from its first byte.
  enum class Bytes {
    kCharacter,    // one whole character
    kBeginning,    // the first bytes of a character: more must come
    kNoCharacter,  // no character is or begins with these bytes
  };

  // codeset: the terminal's character set as nl_langinfo(CODESET) names it; empty for the one the
  // locale names, looked up the first time it is needed, so that a run in plain ASCII never loads it.
  // Only then are the locale's widths known: a character that the locale shows in two columns (as the
  // CJK sets show most of theirs) is then written as "?" too.
  explicit CodePage437(std::string codeset);
  ~CodePage437();
  CodePage437(const CodePage437&) = delete;
  CodePage437& operator=(const CodePage437&) = delete;

  // The terminal's bytes for one character; "?" where the terminal's set lacks it, or shows it other
  // than in one column.
  std::string_view Encode(std::uint8_t character) const;

  // What `bytes` are in the terminal's set; an ASCII byte is a character of its own in every set. A
  // control byte (below 20h, or DEL) after the first is inside no character: it is a key of its own. In
  // UTF-8 the second byte's range depends on the lead, so that overlong forms, surrogates and code points
  // past 10FFFFh begin no character; in the other sets the C library's converter judges.
  Bytes Read(std::string_view bytes) const;

  // The code page 437 character typed as `character`, one whole character of the terminal's set, or
  // nothing when code page 437 lacks it.
  std::optional<std::uint8_t> Decode(std::string_view character) const;

 private:
  struct Glyph {
    std::uint8_t length = 0;
    char bytes[7] = {};
    std::string_view View() const { return {bytes, length}; }
  };
  void BuildTables() const;
  void BuildLeads() const;
  Bytes ReadUtf8(std::string_view bytes) const;
  iconv_t ToUnicode() const;
  bool IsUtf8() const;
  const std::string& Codeset() const;

  mutable std::string codeset_;
  const bool widthsFromLocale_;
  mutable std::optional<bool> isUtf8_;
  mutable iconv_t toUnicode_;  // the terminal's set to UTF-8, opened when first needed
  mutable bool built_ = false;
  mutable std::array<Glyph, 256> glyphs_{};
  mutable std::array<std::string, 256> unicode_{};  // each character of code page 437 in UTF-8
  mutable bool leadsBuilt_ = false;
  mutable std::array<Bytes, 128> leads_{};  // what each byte from 80h is on its own
};

}  // namespace platform
