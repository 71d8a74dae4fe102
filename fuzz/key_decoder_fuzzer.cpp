// The key decoder under any bytes a terminal may send, cut into reads of any size, with the wait for
// the rest of a sequence expiring anywhere. The input is a plan: from its end come the read sizes and
// where waits expire, from its front the bytes of the reads.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/keyboard/key.h"
#include "platform/keyboard/key_decoder.h"
#include "platform/screen/code_page_437.h"
#include "support/fuzz_check.h"

namespace {

using platform::Key;
using platform::KeyDecoder;
using Bytes = std::vector<std::uint8_t>;
using Keys = std::vector<Key>;

struct Read {
  Bytes bytes;
  bool waitExpiresAfter = false;
};

// The scan codes of the extended keys a PC keyboard has and the decoder may give; 0 is the unknown key.
bool IsDefinedScan(std::uint8_t scan) {
  return scan == 0 || scan == 3 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
         (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || scan == 71 || scan == 72 || scan == 73 ||
         scan == 75 || scan == 77 || scan == 79 || scan == 80 || scan == 81 || scan == 82 || scan == 83 ||
         (scan >= 120 && scan <= 131) || scan == 133 || scan == 134;
}

// A character key is never LF (it is Enter, 13) nor DEL (it is Backspace, 8).
bool IsDefinedKey(Key key) {
  if (key.IsExtended()) return IsDefinedScan(key.scan);
  return key.scan == 0 && key.character != 10 && key.character != 127;
}

void Drain(KeyDecoder& decoder, Keys& keys) {
  while (const auto key = decoder.Next()) {
    FUZZ_CHECK(IsDefinedKey(*key));
    keys.push_back(*key);
  }
}

// The wait expires: whatever is held is decided, and nothing is held after it.
void ExpireWait(KeyDecoder& decoder, Keys& keys) {
  const bool waiting = decoder.NeedsMore();
  const std::size_t before = keys.size();
  decoder.Timeout();
  FUZZ_CHECK(!decoder.NeedsMore());
  Drain(decoder, keys);
  if (!waiting) FUZZ_CHECK(keys.size() == before);  // nothing held, nothing to decide
}

Keys Decode(const platform::CodePage437& charset, const std::vector<Read>& reads, bool honourWaits) {
  KeyDecoder decoder(charset);
  Keys keys;
  for (const Read& read : reads) {
    decoder.Push(read.bytes);
    Drain(decoder, keys);
    if (honourWaits && read.waitExpiresAfter) ExpireWait(decoder, keys);
  }
  ExpireWait(decoder, keys);
  FUZZ_CHECK(decoder.Next() == std::nullopt);
  return keys;
}

std::vector<Read> PlanReads(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider plan(data, size);
  std::vector<Read> reads;
  while (plan.remaining_bytes() > 0) {
    const auto length = plan.ConsumeIntegralInRange<std::size_t>(1, 24);
    const bool waitExpires = plan.ConsumeBool();
    Bytes bytes = plan.ConsumeBytes<std::uint8_t>(length);
    if (bytes.empty()) break;
    reads.push_back({std::move(bytes), waitExpires});
  }
  return reads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::CodePage437 charset("UTF-8");
  const std::vector<Read> reads = PlanReads(data, size);
  Bytes stream;
  for (const Read& read : reads) stream.insert(stream.end(), read.bytes.begin(), read.bytes.end());

  const Keys keys = Decode(charset, reads, true);
  // Each key takes at least one byte: no byte makes two keys.
  FUZZ_CHECK(keys.size() <= stream.size());

  // How the bytes were cut into reads does not matter while no wait expires.
  const Keys piecewise = Decode(charset, reads, false);
  const Keys whole = Decode(charset, {Read{stream, false}}, false);
  FUZZ_CHECK(piecewise == whole);

  // Without ESC and bytes of 80h and more, every byte is its own key.
  const bool plain = std::none_of(stream.begin(), stream.end(), [](std::uint8_t b) { return b == 27 || b >= 0x80; });
  if (plain) {
    FUZZ_CHECK(keys.size() == stream.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::uint8_t byte = stream[i];
      const Key expected = byte == 0                  ? Key{0, 3}
                           : byte == 10 || byte == 13 ? Key{13, 0}
                           : byte == 8 || byte == 127 ? Key{8, 0}
                                                      : Key{byte, 0};
      FUZZ_CHECK(keys[i] == expected);
    }
  }

  // Nothing typed is lost: outside sequences every character, or byte of no character, is a key. Each
  // byte that no UTF-8 character continues begins one key, or ends a broken character and begins one.
  const bool noSequences = std::none_of(stream.begin(), stream.end(), [](std::uint8_t b) {
    return b == 27 || b == 0x8F || b == 0x90 || b == 0x98 || b == 0x9B || b == 0x9D || b == 0x9E || b == 0x9F;
  });
  if (noSequences) {
    const auto starts =
        std::count_if(stream.begin(), stream.end(), [](std::uint8_t b) { return b < 0x80 || b > 0xBF; });
    FUZZ_CHECK(keys.size() >= static_cast<std::size_t>(starts));
  }

  // Read as printable PC characters, the bytes typed in the terminal's own set come back as themselves.
  KeyDecoder typing(charset);
  Keys typed;
  Keys expected;
  for (const std::uint8_t character : stream) {
    if (character < 32 || character == 127) continue;
    const std::string_view encoded = charset.Encode(character);
    typing.Push({reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()});
    expected.push_back({character, 0});
  }
  Drain(typing, typed);
  FUZZ_CHECK(!typing.NeedsMore());
  FUZZ_CHECK(typed == expected);
  return 0;
}
