#pragma once
// Turns the bytes a terminal sends for the keyboard into PC keys; it reads nothing itself. The bytes of
// each read go in, keys come out. A sequence may come in pieces over several reads: what is held waits
// for the rest until the wait expires, so an arrow or function key is never taken for Esc.
//
//   32..126                    the character
//   CR, LF                     Enter (13)           DEL, Ctrl-H   Backspace (8)
//   NUL (Ctrl-Space)           extended key 3       other controls but ESC: themselves
//   ESC alone                  Esc, once the wait has expired
//   ESC [ ... final, ESC O x   arrows, Home, End, Insert, Delete, PgUp, PgDn, F1 to F12
//   ESC and a letter or digit  Alt with that key: the extended key of its scan code
//   ESC ] P X ^ _ ... ST       OSC, DCS, SOS, PM and APC strings (a terminal's replies): no key
//   a character from 80h       its code page 437 character, or `?` where code page 437 lacks it; a
//                              character of several bytes (UTF-8, GB18030, EUC-JP, EUC-KR, Big5 ...) is
//                              read whole, so that no byte of it is ever a key of its own
//   80h..9Fh, no character     8-bit C1 controls: CSI and SS3 as ESC [ and ESC O, and the five string
//                              introducers begin their strings; any other is `?`
//   other bytes of no          `?`: in an ASCII set A0h..FFh; in UTF-8 A0h..BFh, C0h, C1h and F5h..FFh,
//     character                which start no character; in GB18030 80h and FFh
//   a character cut short      one `?` for its bytes so far, then the byte that cut it on its own (an
//                              80h..9Fh that begins no character is then a `?`, never a C1 control);
//                              cut by the wait's end, by a control byte (00h..1Fh, DEL), or by a byte
//                              that cannot come next: in UTF-8 one of 20h..7Fh or C0h..FFh, or an
//                              80h..BFh that makes an overlong form (after E0h below A0h, after F0h
//                              below 90h), a surrogate (after EDh above 9Fh) or a code point past
//                              10FFFFh (after F4h above 8Fh); in the other sets where the C library's
//                              converter finds the bytes wrong
// Any other sequence gives the unknown extended key (scan 0). So every character typed, and every byte
// that makes none, is one key: nothing typed is lost. What was typed for a character key stays known in
// the terminal's own set (Typed), also where code page 437 lacks the character, for an answer that
// goes on as typed rather than as shown. A string ends at ST (ESC and a backslash, or 9Ch
// after an 8-bit introducer; inside a 7-bit string 9Ch is a byte of its UTF-8 text) or BEL; an ESC that
// is no ST ends it and begins a sequence of its own; the wait for more bytes, or a string longer than
// any reply, gives it up. A string or CSI or SS3 given up with nothing after its introducer was typed:
// ESC P (Alt+Shift+P) is that Alt key, a lone C1 byte is `?`.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard/key.h"
#include "platform/screen/code_page_437.h"

namespace platform {

class KeyDecoder {
 public:
  // How long a lone Esc (or any incomplete sequence) waits for the rest of its bytes.
  static constexpr std::chrono::milliseconds kSequenceTimeout{30};

  explicit KeyDecoder(const CodePage437& charset);

  void Push(std::span<const std::uint8_t> bytes);  // the bytes of one read from the terminal
  std::optional<Key> Next();                       // the next complete key, or nothing
  // The bytes the terminal sent for the key Next gave last, where it is a character: an ASCII byte, or
  // a character's bytes in the terminal's set whether code page 437 has it or not; `?` for a stand-in
  // for bytes of no character; empty for any other key (Esc, an extended key, a sequence).
  std::string_view Typed() const { return typed_; }
  bool NeedsMore() const;  // bytes are held that begin an incomplete sequence
  void Timeout();          // the wait for more bytes expired: decide what is held

 private:
  enum class State {
    kGround,
    kEscape,
    kCsi,
    kLinuxFunctionKey,
    kSs3,
    kMouseReport,
    kCharacter,
    kString,
    kStringEscape
  };

  void Feed(std::uint8_t byte);
  void Start(std::uint8_t byte);
  void AfterEscape(std::uint8_t byte);
  void InCsi(std::uint8_t byte);
  void InCharacter(std::uint8_t byte);
  void AfterCut(std::uint8_t byte);      // `byte` cut a character short
  bool StartControl(std::uint8_t byte);  // an 8-bit C1 control; false when the byte is or begins a character
  void BeginCsi(bool eightBit);
  void BeginSs3(bool eightBit);
  void BeginString(std::uint8_t introducer, bool eightBit);
  void InString(std::uint8_t byte);
  void GiveUpString();
  Key UnfinishedSequenceKey() const;  // for a CSI or SS3 given up before its end
  void EmitHeldCharacter();           // the stand-in when code page 437 lacks the character
  void Emit(Key key, std::string_view typed = {});
  void Abandon(std::uint8_t byte);  // what is held is given up as an unfinished sequence; `byte` starts afresh

  struct TypedKey {
    Key key;
    std::string typed;
  };

  const CodePage437& charset_;
  std::deque<TypedKey> keys_;
  std::string typed_;  // of the key Next gave last
  State state_ = State::kGround;
  std::string held_;                   // the parameter bytes of a CSI, or the bytes of a character so far
  bool heldTruncated_ = false;         // a CSI longer than what is kept of it
  int bytesToCome_ = 0;                // the rest of a mouse report
  std::uint8_t stringIntroducer_ = 0;  // the letter after ESC that began the string
  bool eightBit_ = false;              // the sequence or string was begun by a C1 byte; 9Ch ends such a string
  std::size_t stringLength_ = 0;
};

}  // namespace platform
