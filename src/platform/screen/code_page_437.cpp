#include "platform/screen/code_page_437.h"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstring>

namespace platform {
namespace {

// What iconv_open gives when it cannot convert: the address -1.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

// The pictures that code page 437 shows for the control codes 0 to 31 and for 127, in UTF-8.
// iconv maps these codes to controls, so the pictures are given here and converted like the rest.
constexpr const char* kControlPictures[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                              "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                              "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
constexpr const char* kHousePicture = "⌂";

bool IsUtf8(const std::string& codeset) {
  std::string lower;
  for (char c : codeset) {
    if (c != '-' && c != '_') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "utf8";
}

// Converts `in` with an open converter; empty when the target set lacks the character.
std::string Convert(iconv_t converter, std::string_view in) {
  // iconv_open says it failed with the address -1.
  if (converter == kNoConverter) return {};
  char out[16];
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
  if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}

}  // namespace

CodePage437::CodePage437(std::string codeset) : codeset_(std::move(codeset)) {}

const std::string& CodePage437::Codeset() const {
  if (codeset_.empty()) {
    std::setlocale(LC_CTYPE, "");
    codeset_ = nl_langinfo(CODESET);
  }
  return codeset_;
}

void CodePage437::BuildTables() const {
  if (built_) return;
  built_ = true;
  iconv_t fromPc = iconv_open(Codeset().c_str(), "CP437");
  iconv_t fromUtf8 = iconv_open(Codeset().c_str(), "UTF-8");
  for (int c = 0; c < 256; ++c) {
    std::string bytes;
    if (c < 32) {
      bytes = Convert(fromUtf8, kControlPictures[c]);
    } else if (c < 127) {
      bytes.assign(1, static_cast<char>(c));
    } else if (c == 127) {
      bytes = Convert(fromUtf8, kHousePicture);
    } else {
      char pc = static_cast<char>(c);
      bytes = Convert(fromPc, std::string_view(&pc, 1));
    }
    if (bytes.empty() || bytes.size() > sizeof glyphs_[c].bytes) bytes.assign(1, '?');
    glyphs_[c].length = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(glyphs_[c].bytes, bytes.data(), bytes.size());
  }
  if (fromPc != kNoConverter) iconv_close(fromPc);
  if (fromUtf8 != kNoConverter) iconv_close(fromUtf8);
}

std::string_view CodePage437::Encode(std::uint8_t character) const {
  static constexpr char kPrintable[] =
      " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  if (character >= 32 && character < 127) return {&kPrintable[character - 32], 1};
  BuildTables();
  return glyphs_[character].View();
}

int CodePage437::SequenceLength(std::uint8_t lead) const {
  if (!IsUtf8(Codeset())) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool CodePage437::Continues(std::string_view sequence, std::uint8_t byte) const {
  std::uint8_t lowest = 0x80;
  std::uint8_t highest = 0xBF;
  if (sequence.size() == 1) {
    switch (static_cast<std::uint8_t>(sequence.front())) {
      case 0xE0:
        lowest = 0xA0;
        break;  // lower: an overlong form of a shorter character
      case 0xED:
        highest = 0x9F;
        break;  // higher: a surrogate
      case 0xF0:
        lowest = 0x90;
        break;  // lower: overlong
      case 0xF4:
        highest = 0x8F;
        break;  // higher: past 10FFFFh
      default:
        break;
    }
  }
  return byte >= lowest && byte <= highest;
}

bool CodePage437::IsCharacter(std::uint8_t byte) const {
  if (IsUtf8(Codeset())) return false;
  BuildTerminalCharacters();
  return isTerminalCharacter_[byte];
}

void CodePage437::BuildTerminalCharacters() const {
  if (terminalCharactersBuilt_) return;
  terminalCharactersBuilt_ = true;
  iconv_t toUtf8 = iconv_open("UTF-8", Codeset().c_str());
  if (toUtf8 == kNoConverter) return;
  for (int c = 128; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    const std::string character = Convert(toUtf8, std::string_view(&byte, 1));
    // U+0080 to U+009F, C2 80 to C2 9F in UTF-8, are the C1 controls.
    const bool isControl = character.size() == 2 && static_cast<std::uint8_t>(character[0]) == 0xC2 &&
                           static_cast<std::uint8_t>(character[1]) < 0xA0;
    isTerminalCharacter_[c] = !character.empty() && !isControl;
  }
  iconv_close(toUtf8);
}

std::optional<std::uint8_t> CodePage437::Decode(std::string_view sequence) const {
  BuildTables();
  for (int c = 128; c < 256; ++c) {
    if (glyphs_[c].View() == sequence && sequence != "?") return static_cast<std::uint8_t>(c);
  }
  return std::nullopt;
}

}  // namespace platform
