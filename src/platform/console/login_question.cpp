#include "platform/console/login_question.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/keyboard/key.h"

namespace platform {
namespace {

constexpr std::string_view kTooLong = "Too long! ";

// What has been typed: each character's bytes as the terminal sent them, and where each ends, so that
// Backspace takes back a whole character. It holds more than any answer may be, so that one cut at its
// end is still too long. Wiped whenever it is done with.
class Typed {
 public:
  static constexpr std::size_t kCharacters = 255;
  static constexpr std::size_t kBytes = 4 * kCharacters;

  Typed() = default;
  ~Typed() { Wipe(); }
  Typed(const Typed&) = delete;
  Typed& operator=(const Typed&) = delete;

  std::string_view Bytes() const { return {bytes_, characters_ == 0 ? std::size_t{0} : ends_[characters_ - 1]}; }
  void Add(std::string_view character) {
    const std::size_t length = Bytes().size();
    if (characters_ == kCharacters || character.size() > kBytes - length) return;
    std::memcpy(bytes_ + length, character.data(), character.size());
    ends_[characters_++] = static_cast<std::uint16_t>(length + character.size());
  }
  void TakeBack() {
    if (characters_ == 0) return;
    --characters_;
    const std::size_t length = Bytes().size();
    ::explicit_bzero(bytes_ + length, sizeof bytes_ - length);
  }
  void Wipe() {
    ::explicit_bzero(bytes_, sizeof bytes_);
    ::explicit_bzero(ends_, sizeof ends_);
    characters_ = 0;
  }

 private:
  char bytes_[kBytes] = {};
  std::uint16_t ends_[kCharacters] = {};
  std::size_t characters_ = 0;
};

// Reads the answer up to Enter; false at Ctrl-C.
bool ReadAnswer(Console& console, Typed& typed) {
  for (;;) {
    const std::optional<Console::TypedKey> read = console.ReadKeyUnlessBreak();
    if (!read) return false;
    const Key key = read->key;
    if (key.IsExtended()) continue;  // not part of a password
    if (key.character == keys::kEnter) return true;
    if (key.character == keys::kBackspace) {
      typed.TakeBack();
    } else if (key.character == keys::kEsc) {
      typed.Wipe();
    } else if (key.character >= keys::kSpace) {
      typed.Add(read->typed);
    }
  }
}

// The whole question holds Ctrl-C's break: it runs inside the printing library's callback, which must
// return before the run can end.
class BreakHeld {
 public:
  explicit BreakHeld(Console& console) : console_(console) { console_.HoldBreak(true); }
  ~BreakHeld() { console_.HoldBreak(false); }
  BreakHeld(const BreakHeld&) = delete;
  BreakHeld& operator=(const BreakHeld&) = delete;

 private:
  Console& console_;
};

}  // namespace

std::size_t AskLogin(Console& console, std::string_view question, std::span<char> answer) {
  if (answer.empty()) return 0;
  const BreakHeld held(console);
  Typed typed;
  const int column = console.WhereColumn();
  const bool ownRow = column == 1;
  if (!ownRow) console.Write("\r\n");
  const int questionRow = console.WhereRow();
  console.Write(question);
  console.BringUpToDate();
  bool broken = false;
  for (;;) {
    broken = !ReadAnswer(console, typed);
    if (broken || typed.Bytes().size() < answer.size()) break;
    typed.Wipe();
    console.GoTo(1, questionRow);
    console.ClearToEndOfLine();
    console.Write("\a");
    console.Write(kTooLong);
    console.Write(question);
    console.BringUpToDate();
  }
  const std::string_view bytes = broken ? std::string_view() : typed.Bytes();
  std::copy(bytes.begin(), bytes.end(), answer.begin());
  answer[bytes.size()] = '\0';
  console.GoTo(1, questionRow);
  console.ClearToEndOfLine();
  // The row the cursor was on is the one above the question's, also where the question scrolled the
  // screen up.
  console.GoTo(column, ownRow ? questionRow : questionRow - 1);
  console.BringUpToDate();
  return bytes.size();
}

}  // namespace platform
