#pragma once
// The PC character set, code page 437, and the terminal's own character set (UTF-8 as a rule).
// Every character of the program is one byte of code page 437 and takes one column; this converts it
// to the bytes the terminal shows it with, and a typed character back. The tables are made with iconv
// the first time a character outside printable ASCII is met, so most runs never open a converter.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CodePage437 {
 public:
  // codeset: the terminal's character set as nl_langinfo(CODESET) names it; empty for the one the
  // locale names, looked up the first time it is needed, so that a run in plain ASCII never loads it.
  explicit CodePage437(std::string codeset);

  // The terminal's bytes for one character; "?" where the terminal's set lacks it.
  std::string_view Encode(std::uint8_t character) const;

  // How many bytes the terminal character that starts with `lead` takes (lead is 80h or more);
  // 0 when no character starts with this byte.
  int SequenceLength(std::uint8_t lead) const;

  // Whether `byte` can come next in a character that begins with `sequence`, which is shorter than
  // the character's SequenceLength. In UTF-8 the second byte's range depends on the lead, so that
  // overlong forms, surrogates and code points past 10FFFFh begin no character.
  bool Continues(std::string_view sequence, std::uint8_t byte) const;

  // Whether `byte` (80h or more) is on its own a character of a single-byte terminal set, not a
  // control and not a byte the set leaves out. Never in UTF-8, where no character is one such byte.
  bool IsCharacter(std::uint8_t byte) const;

  // The code page 437 character typed as `sequence`, or nothing when code page 437 lacks it.
  std::optional<std::uint8_t> Decode(std::string_view sequence) const;

 private:
  struct Glyph {
    std::uint8_t length = 0;
    char bytes[7] = {};
    std::string_view View() const { return {bytes, length}; }
  };
  void BuildTerminalCharacters() const;
  void BuildTables() const;
  const std::string& Codeset() const;

  mutable std::string codeset_;
  mutable bool built_ = false;
  mutable std::array<Glyph, 256> glyphs_{};
  mutable bool terminalCharactersBuilt_ = false;
  mutable std::array<bool, 256> isTerminalCharacter_{};
};

}  // namespace platform
