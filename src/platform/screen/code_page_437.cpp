#include "platform/screen/code_page_437.h"

#include <langinfo.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>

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

// No character of any terminal set is longer; more bytes than this are none.
constexpr std::size_t kLongestCharacter = 8;

bool NamesUtf8(const std::string& codeset) {
  std::string lower;
  for (char c : codeset) {
    if (c != '-' && c != '_') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "utf8";
}

enum class Conversion { kWhole, kIncomplete, kInvalid };

// Converts all of `in` with an open converter, from its initial state, into `out`.
Conversion ConvertAll(iconv_t converter, std::string_view in, std::string& out) {
  out.clear();
  if (converter == kNoConverter) return Conversion::kInvalid;
  char buffer[32];
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    // Incomplete only when nothing of it was converted: a whole character followed by part of one is
    // not one character.
    return errno == EINVAL && inLeft == in.size() ? Conversion::kIncomplete : Conversion::kInvalid;
  }
  // A converter may hold a character back until the end, waiting for a combining mark.
  if (iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return Conversion::kInvalid;
  }
  out.assign(buffer, static_cast<std::size_t>(outPtr - buffer));
  return Conversion::kWhole;
}

// The converted text; empty when the target set lacks the character.
std::string Convert(iconv_t converter, std::string_view in) {
  std::string out;
  ConvertAll(converter, in, out);
  return out;
}

// Whether the current locale shows `bytes`, one character of its set, in one column.
bool TakesOneColumn(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  return std::mbrtowc(&wide, bytes.data(), bytes.size(), &state) == bytes.size() && wcwidth(wide) == 1;
}

bool IsControl(char byte) { return static_cast<std::uint8_t>(byte) < 0x20 || byte == '\x7f'; }

}  // namespace

CodePage437::CodePage437(std::string codeset)
    : codeset_(std::move(codeset)), widthsFromLocale_(codeset_.empty()), toUnicode_(kNoConverter) {}

CodePage437::~CodePage437() {
  if (toUnicode_ != kNoConverter) iconv_close(toUnicode_);
}

const std::string& CodePage437::Codeset() const {
  if (codeset_.empty()) {
    std::setlocale(LC_CTYPE, "");
    codeset_ = nl_langinfo(CODESET);
  }
  return codeset_;
}

bool CodePage437::IsUtf8() const {
  if (!isUtf8_) isUtf8_ = NamesUtf8(Codeset());
  return *isUtf8_;
}

iconv_t CodePage437::ToUnicode() const {
  if (toUnicode_ == kNoConverter) toUnicode_ = iconv_open("UTF-8", Codeset().c_str());
  return toUnicode_;
}

void CodePage437::BuildTables() const {
  if (built_) return;
  built_ = true;
  iconv_t fromPc = iconv_open("UTF-8", "CP437");
  iconv_t fromUnicode = IsUtf8() ? kNoConverter : iconv_open(Codeset().c_str(), "UTF-8");
  for (int c = 0; c < 256; ++c) {
    std::string& unicode = unicode_[c];
    std::string bytes;
    if (c >= 32 && c < 127) {
      unicode.assign(1, static_cast<char>(c));
      bytes = unicode;
    } else {
      if (c < 32) {
        unicode = kControlPictures[c];
      } else if (c == 127) {
        unicode = kHousePicture;
      } else {
        const char pc = static_cast<char>(c);
        unicode = Convert(fromPc, std::string_view(&pc, 1));
      }
      bytes = IsUtf8() ? unicode : Convert(fromUnicode, unicode);
      // A set may give a neighbour for a character it lacks (EUC-JP its backslash for the yen sign):
      // only bytes that read back as the character show it.
      if (!IsUtf8() && !bytes.empty() && Convert(ToUnicode(), bytes) != unicode) bytes.clear();
      if (widthsFromLocale_ && !bytes.empty() && !TakesOneColumn(bytes)) bytes.clear();
    }
    if (bytes.empty() || bytes.size() > sizeof glyphs_[c].bytes) bytes.assign(1, '?');
    glyphs_[c].length = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(glyphs_[c].bytes, bytes.data(), bytes.size());
  }
  if (fromPc != kNoConverter) iconv_close(fromPc);
  if (fromUnicode != kNoConverter) iconv_close(fromUnicode);
}

std::string_view CodePage437::Encode(std::uint8_t character) const {
  static constexpr char kPrintable[] =
      " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  if (character >= 32 && character < 127) return {&kPrintable[character - 32], 1};
  BuildTables();
  return glyphs_[character].View();
}

CodePage437::Bytes CodePage437::Read(std::string_view bytes) const {
  if (bytes.empty() || bytes.size() > kLongestCharacter) return Bytes::kNoCharacter;
  if (static_cast<std::uint8_t>(bytes.front()) < 0x80) {
    return bytes.size() == 1 ? Bytes::kCharacter : Bytes::kNoCharacter;
  }
  // The converters of some sets judge a sequence only once it is whole (GB18030 looks at the third
  // byte of four only when the fourth is there), and would hold a key typed after a broken lead.
  for (const char byte : bytes.substr(1)) {
    if (IsControl(byte)) return Bytes::kNoCharacter;
  }
  if (IsUtf8()) return ReadUtf8(bytes);
  BuildLeads();
  const Bytes lead = leads_[static_cast<std::uint8_t>(bytes.front()) - 0x80];
  if (bytes.size() == 1) return lead;
  if (lead != Bytes::kBeginning) return Bytes::kNoCharacter;
  std::string text;
  switch (ConvertAll(ToUnicode(), bytes, text)) {
    case Conversion::kWhole:
      return Bytes::kCharacter;
    case Conversion::kIncomplete:
      return Bytes::kBeginning;
    case Conversion::kInvalid:
      break;
  }
  return Bytes::kNoCharacter;
}

CodePage437::Bytes CodePage437::ReadUtf8(std::string_view bytes) const {
  const auto lead = static_cast<std::uint8_t>(bytes.front());
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (bytes.size() > length) return Bytes::kNoCharacter;
  for (std::size_t at = 1; at < bytes.size(); ++at) {
    std::uint8_t lowest = 0x80;
    std::uint8_t highest = 0xBF;
    if (at == 1) {
      switch (lead) {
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
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    if (byte < lowest || byte > highest) return Bytes::kNoCharacter;
  }
  return bytes.size() == length ? Bytes::kCharacter : Bytes::kBeginning;
}

void CodePage437::BuildLeads() const {
  if (leadsBuilt_) return;
  leadsBuilt_ = true;
  std::string text;
  for (int c = 128; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    Bytes& lead = leads_[c - 0x80];
    switch (ConvertAll(ToUnicode(), std::string_view(&byte, 1), text)) {
      case Conversion::kWhole: {
        // U+0080 to U+009F, C2 80 to C2 9F in UTF-8, are the C1 controls.
        const bool isControl =
            text.size() == 2 && static_cast<std::uint8_t>(text[0]) == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0;
        lead = text.empty() || isControl ? Bytes::kNoCharacter : Bytes::kCharacter;
        break;
      }
      case Conversion::kIncomplete:
        lead = Bytes::kBeginning;
        break;
      case Conversion::kInvalid:
        lead = Bytes::kNoCharacter;
        break;
    }
  }
}

std::optional<std::uint8_t> CodePage437::Decode(std::string_view character) const {
  BuildTables();
  std::string text;
  if (IsUtf8()) {
    text = character;
  } else if (ConvertAll(ToUnicode(), character, text) != Conversion::kWhole) {
    return std::nullopt;
  }
  for (int c = 128; c < 256; ++c) {
    if (!unicode_[c].empty() && unicode_[c] == text) return static_cast<std::uint8_t>(c);
  }
  return std::nullopt;
}

}  // namespace platform
