#include "platform/keyboard/key_decoder.h"

#include <string_view>

namespace platform {
namespace {

constexpr std::uint8_t kEscByte = 27;
constexpr std::uint8_t kDelByte = 127;
constexpr Key kUnknownKey{0, 0};
constexpr Key kCtrlSpaceKey{0, 3};  // the PC gives Ctrl-@ as extended key 3
constexpr Key kEscKey{keys::kEsc, 0};
// Typed in place of a character that code page 437 lacks and of a byte that makes no character, so
// that the typing is seen and refused rather than lost.
constexpr Key kStandInKey{'?', 0};
// Nothing longer is a key; a longer CSI is still read to its end, but only this much is kept of it.
constexpr std::size_t kMostCsiParametersKept = 32;
// An X10 mouse report is "ESC [ M" and three bytes: button, column and row.
constexpr int kMouseReportBytes = 3;
// Longer than any reply a terminal sends unasked; past it the string is given up.
constexpr std::size_t kMostStringBytes = 4096;
constexpr std::uint8_t kBelByte = 7;
constexpr std::uint8_t kStringTerminator = 0x9C;

// The letters after ESC that begin a string: DCS, SOS, OSC, PM and APC, and their 8-bit C1 forms.
bool IsStringIntroducer(std::uint8_t letter) {
  return letter == 'P' || letter == 'X' || letter == ']' || letter == '^' || letter == '_';
}
bool IsC1(std::uint8_t byte) { return byte >= 0x80 && byte <= 0x9F; }

constexpr Key Extended(std::uint8_t scan) { return {0, scan}; }
constexpr Key FunctionKey(int number) { return Extended(static_cast<std::uint8_t>(keys::kF1 + number - 1)); }

bool IsControl(std::uint8_t byte) { return byte < 0x20; }
// Parameter, intermediate and final bytes; anything else cannot be inside a sequence.
bool IsSequenceByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
bool IsCsiFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

std::string_view AsBytes(const std::uint8_t& byte) { return {reinterpret_cast<const char*>(&byte), 1}; }

Key AsciiKey(std::uint8_t byte) {
  switch (byte) {
    case 0:
      return kCtrlSpaceKey;
    case keys::kLineFeed:
    case keys::kEnter:
      return {keys::kEnter, 0};
    case keys::kBackspace:
    case kDelByte:
      return {keys::kBackspace, 0};
    default:
      return {byte, 0};
  }
}

// The final byte of "ESC [ final" or of "ESC O final", the same in both.
Key LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return Extended(keys::kUp);
    case 'B':
      return Extended(keys::kDown);
    case 'C':
      return Extended(keys::kRight);
    case 'D':
      return Extended(keys::kLeft);
    case 'H':
      return Extended(keys::kHome);
    case 'F':
      return Extended(keys::kEnd);
    case 'P':
      return FunctionKey(1);
    case 'Q':
      return FunctionKey(2);
    case 'R':
      return FunctionKey(3);
    case 'S':
      return FunctionKey(4);
    default:
      return kUnknownKey;
  }
}

// "ESC [ n ~" by its number n.
Key TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Extended(keys::kHome);
    case 2:
      return Extended(keys::kInsert);
    case 3:
      return Extended(keys::kDelete);
    case 4:
    case 8:
      return Extended(keys::kEnd);
    case 5:
      return Extended(keys::kPageUp);
    case 6:
      return Extended(keys::kPageDown);
    case 23:
      return Extended(keys::kF11);
    case 24:
      return Extended(keys::kF12);
    default:
      break;
  }
  if (number >= 11 && number <= 15) return FunctionKey(number - 10);
  if (number >= 17 && number <= 21) return FunctionKey(number - 11);
  return kUnknownKey;
}

// The first parameter, or -1 when it is empty. Numbers past what any key uses stop growing.
int FirstNumber(std::string_view parameters) {
  int number = -1;
  for (char c : parameters) {
    if (c == ';' || c == ':') break;
    if (number < 1000) number = (number < 0 ? 0 : number * 10) + (c - '0');
  }
  return number;
}

Key CsiKey(std::string_view parameters, std::uint8_t final) {
  // Private markers (< = > ?) and intermediate bytes belong to no key; modifiers after ';' are ignored.
  if (parameters.find_first_not_of("0123456789;:") != std::string_view::npos) return kUnknownKey;
  if (final == '~') return TildeKey(FirstNumber(parameters));
  return LetterKey(final);
}

// Alt and a key: its scan code, the same whether Shift was held or not.
Key AltKey(std::uint8_t byte) {
  struct KeyRow {
    std::string_view keys;
    std::uint8_t firstScan;
  };
  static constexpr KeyRow kRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890-=", 120}};
  const char lower = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
  for (const KeyRow& row : kRows) {
    if (const std::size_t at = row.keys.find(lower); at != std::string_view::npos) {
      return Extended(static_cast<std::uint8_t>(row.firstScan + at));
    }
  }
  return kUnknownKey;
}

}  // namespace

KeyDecoder::KeyDecoder(const CodePage437& charset) : charset_(charset) {}

void KeyDecoder::Push(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) Feed(byte);
}

std::optional<Key> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front().key;
  typed_.swap(keys_.front().typed);
  keys_.pop_front();
  return key;
}

bool KeyDecoder::NeedsMore() const { return state_ != State::kGround; }

void KeyDecoder::Timeout() {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEscape:
      Emit(kEscKey);
      break;
    case State::kCsi:
    case State::kLinuxFunctionKey:
    case State::kSs3:
    case State::kMouseReport:
      Emit(UnfinishedSequenceKey());
      break;
    case State::kCharacter:
      Emit(kStandInKey);  // a character cut short
      break;
    case State::kString:
    case State::kStringEscape:
      GiveUpString();
      return;
  }
  state_ = State::kGround;
}

void KeyDecoder::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      Start(byte);
      return;
    case State::kEscape:
      AfterEscape(byte);
      return;
    case State::kCsi:
      InCsi(byte);
      return;
    case State::kLinuxFunctionKey:
      if (!IsSequenceByte(byte)) {
        Abandon(byte);
        return;
      }
      Emit(byte >= 'A' && byte <= 'E' ? FunctionKey(byte - 'A' + 1) : kUnknownKey);
      state_ = State::kGround;
      return;
    case State::kSs3:
      if (!IsSequenceByte(byte)) {
        Abandon(byte);
        return;
      }
      Emit(LetterKey(byte));
      state_ = State::kGround;
      return;
    case State::kMouseReport:
      // Button and position are 32 and more, and may be 80h and more.
      if (IsControl(byte)) {
        Abandon(byte);
        return;
      }
      if (--bytesToCome_ == 0) {
        Emit(kUnknownKey);
        state_ = State::kGround;
      }
      return;
    case State::kCharacter:
      InCharacter(byte);
      return;
    case State::kString:
      InString(byte);
      return;
    case State::kStringEscape:
      if (byte == '\\') {
        state_ = State::kGround;  // ST: the string is over, and was no key
        return;
      }
      GiveUpString();
      state_ = State::kEscape;  // the ESC begins a sequence of its own
      AfterEscape(byte);
      return;
  }
}

void KeyDecoder::Start(std::uint8_t byte) {
  if (byte == kEscByte) {
    state_ = State::kEscape;
    return;
  }
  if (byte < 0x80) {
    Emit(AsciiKey(byte), AsBytes(byte));
    return;
  }
  if (StartControl(byte)) return;
  held_.assign(1, static_cast<char>(byte));
  switch (charset_.Read(held_)) {
    case CodePage437::Bytes::kCharacter:
      EmitHeldCharacter();
      return;
    case CodePage437::Bytes::kBeginning:
      state_ = State::kCharacter;
      return;
    case CodePage437::Bytes::kNoCharacter:
      Emit(kStandInKey);  // no character starts with it
      return;
  }
}

void KeyDecoder::AfterEscape(std::uint8_t byte) {
  switch (byte) {
    case kEscByte:
      Emit(kEscKey);  // the second ESC waits for what follows it
      return;
    case '[':
      BeginCsi(false);
      return;
    case 'O':
      BeginSs3(false);
      return;
    default:
      if (IsStringIntroducer(byte)) {
        BeginString(byte, false);
        return;
      }
      Emit(AltKey(byte));
      state_ = State::kGround;
  }
}

void KeyDecoder::InCsi(std::uint8_t byte) {
  if (!IsSequenceByte(byte)) {
    Abandon(byte);
    return;
  }
  if (!IsCsiFinal(byte)) {
    if (held_.size() < kMostCsiParametersKept) {
      held_.push_back(static_cast<char>(byte));
    } else {
      heldTruncated_ = true;
    }
    return;
  }
  if (held_.empty() && byte == '[') {
    state_ = State::kLinuxFunctionKey;  // the Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E"
    return;
  }
  if (held_.empty() && byte == 'M') {
    bytesToCome_ = kMouseReportBytes;
    state_ = State::kMouseReport;
    return;
  }
  Emit(heldTruncated_ ? kUnknownKey : CsiKey(held_, byte));
  state_ = State::kGround;
}

void KeyDecoder::InCharacter(std::uint8_t byte) {
  held_.push_back(static_cast<char>(byte));
  switch (charset_.Read(held_)) {
    case CodePage437::Bytes::kBeginning:
      return;
    case CodePage437::Bytes::kCharacter:
      state_ = State::kGround;
      EmitHeldCharacter();
      return;
    case CodePage437::Bytes::kNoCharacter:
      held_.pop_back();
      AfterCut(byte);
      return;
  }
}

void KeyDecoder::AfterCut(std::uint8_t byte) {
  Emit(kStandInKey);  // one for the bytes so far, which make no character
  state_ = State::kGround;
  if (IsC1(byte) && charset_.Read(AsBytes(byte)) == CodePage437::Bytes::kNoCharacter) {
    Emit(kStandInKey);  // a byte inside a broken character (an overlong form or the like), never a C1 control
    return;
  }
  Start(byte);
}

bool KeyDecoder::StartControl(std::uint8_t byte) {
  if (!IsC1(byte)) return false;
  // In a single-byte set such as KOI8-R or CP1251 these bytes may be characters, and in GB18030 or EUC-JP
  // they may begin one; then they stay characters.
  if (charset_.Read(AsBytes(byte)) != CodePage437::Bytes::kNoCharacter) return false;
  switch (byte) {
    case 0x9B:
      BeginCsi(true);
      return true;
    case 0x8F:
      BeginSs3(true);
      return true;
    case 0x90:
      BeginString('P', true);
      return true;
    case 0x98:
      BeginString('X', true);
      return true;
    case 0x9D:
      BeginString(']', true);
      return true;
    case 0x9E:
      BeginString('^', true);
      return true;
    case 0x9F:
      BeginString('_', true);
      return true;
    default:
      Emit(kStandInKey);  // no terminal sends any other C1 control unasked: a byte of no character
      return true;
  }
}

void KeyDecoder::BeginCsi(bool eightBit) {
  held_.clear();
  heldTruncated_ = false;
  eightBit_ = eightBit;
  state_ = State::kCsi;
}

void KeyDecoder::BeginSs3(bool eightBit) {
  eightBit_ = eightBit;
  state_ = State::kSs3;
}

void KeyDecoder::BeginString(std::uint8_t introducer, bool eightBit) {
  stringIntroducer_ = introducer;
  eightBit_ = eightBit;
  stringLength_ = 0;
  state_ = State::kString;
}

void KeyDecoder::InString(std::uint8_t byte) {
  if (byte == kEscByte) {
    state_ = State::kStringEscape;
    return;
  }
  if (byte == kBelByte || (eightBit_ && byte == kStringTerminator)) {
    state_ = State::kGround;
    return;
  }
  if (++stringLength_ > kMostStringBytes) GiveUpString();
}

void KeyDecoder::GiveUpString() {
  // Nothing after the introducer: it was typed. ESC and a letter is Alt with it; a C1 byte alone is a
  // byte of no character.
  if (stringLength_ == 0) Emit(eightBit_ ? kStandInKey : AltKey(stringIntroducer_));
  state_ = State::kGround;
}

Key KeyDecoder::UnfinishedSequenceKey() const {
  const bool nothingAfterIntroducer =
      state_ == State::kSs3 || (state_ == State::kCsi && held_.empty() && !heldTruncated_);
  return eightBit_ && nothingAfterIntroducer ? kStandInKey : kUnknownKey;
}

void KeyDecoder::EmitHeldCharacter() { Emit({charset_.Decode(held_).value_or(kStandInKey.character), 0}, held_); }

void KeyDecoder::Emit(Key key, std::string_view typed) {
  // A stand-in for bytes of no character is typed as itself: nothing of them is a character to pass on.
  if (key == kStandInKey && typed.empty()) typed = "?";
  keys_.push_back({key, std::string(typed)});
}

void KeyDecoder::Abandon(std::uint8_t byte) {
  Emit(UnfinishedSequenceKey());
  state_ = State::kGround;
  Start(byte);
}

}  // namespace platform
