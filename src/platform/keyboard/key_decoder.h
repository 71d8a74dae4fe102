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
//   80h..FFh                   a character of the terminal's set, as its code page 437 character
//   80h..9Fh, no character     8-bit C1 controls: no key; CSI and SS3 as ESC [ and ESC O, and the
//                              five string introducers begin their strings
// Any other sequence gives the unknown extended key (scan 0); a character code page 437 lacks gives
// nothing, and bytes that make no character are dropped. A string ends at ST (ESC and a backslash, or
// 9Ch after an 8-bit introducer) or BEL; an ESC that is no ST ends it and begins a sequence of its own;
// the wait for more bytes, or a string longer than any reply, gives it up. A string given up with
// nothing in it was the Alt key of its letter (Alt+Shift+P sends ESC P).

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "platform/keyboard/key.h"
#include "platform/screen/code_page_437.h"

namespace platform {

class KeyDecoder {
 public:
  // How long a lone Esc (or any incomplete sequence) waits for the rest of its bytes.
  static constexpr std::chrono::milliseconds kSequenceTimeout{30};

  explicit KeyDecoder(const CodePage437& charset);

  void Push(std::span<const std::uint8_t> bytes);  // the bytes of one read from the terminal
  std::optional<Key> Next();                        // the next complete key, or nothing
  bool NeedsMore() const;                           // bytes are held that begin an incomplete sequence
  void Timeout();                                   // the wait for more bytes expired: decide what is held

 private:
  enum class State {
    kGround, kEscape, kCsi, kLinuxFunctionKey, kSs3, kMouseReport, kCharacter, kString, kStringEscape
  };

  void Feed(std::uint8_t byte);
  void Start(std::uint8_t byte);
  void AfterEscape(std::uint8_t byte);
  void InCsi(std::uint8_t byte);
  void InCharacter(std::uint8_t byte);
  bool StartControl(std::uint8_t byte);  // an 8-bit C1 control; false when the byte is a character
  void BeginString(std::uint8_t introducer, bool eightBit);
  void InString(std::uint8_t byte);
  void GiveUpString();
  void EmitHeldCharacter();  // nothing when code page 437 lacks the character
  void Emit(Key key);
  void Abandon(std::uint8_t byte);  // what is held is an unknown key; `byte` starts afresh

  const CodePage437& charset_;
  std::deque<Key> keys_;
  State state_ = State::kGround;
  std::string held_;            // the parameter bytes of a CSI, or the bytes of a character so far
  bool heldTruncated_ = false;  // a CSI longer than what is kept of it
  int bytesToCome_ = 0;         // the rest of a character or of a mouse report
  std::uint8_t stringIntroducer_ = 0;  // the letter after ESC that began the string
  bool stringEightBit_ = false;        // begun by a C1 byte, so 9Ch ends it
  std::size_t stringLength_ = 0;
};

}  // namespace platform
