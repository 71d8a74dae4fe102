#include "util/key_choice.h"

#include "platform/base/text.h"
#include "platform/console/console_ops.h"
#include "platform/keyboard/key.h"
#include "platform/runtime/run_checks.h"
#include "platform/runtime/write.h"

namespace util {

char ReadPlainKey() {
  GUARD_STACK();
  const std::uint8_t key = platform::ReadKey();
  if (key == 0) platform::ReadKey();  // the second half of an extended key is dropped with it
  return static_cast<char>(key);
}

char ChooseKey(CharSet allowed, std::string_view defaultKey, bool echo) {
  GUARD_STACK();
  const platform::Text<1> shownDefault(defaultKey);
  if (!shownDefault.Empty()) {
    allowed.set(platform::keys::kEnter);
    platform::Write(shownDefault[0]);
    // Back onto the default; from column 1 (the default filled the last column) the move is ignored.
    platform::GoTo(platform::WhereColumn() - 1, platform::WhereRow());
  }
  char key;
  do {
    key = ReadPlainKey();
  } while (!allowed.test(static_cast<unsigned char>(UpCase(key))));
  if (key == static_cast<char>(platform::keys::kEnter) && !shownDefault.Empty()) key = shownDefault[0];
  if (echo) platform::WriteLn(key);
  return UpCase(key);
}

}  // namespace util
