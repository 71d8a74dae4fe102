#pragma once

#include <string_view>

#include "util/char_set.h"

namespace util {

// One key; every extended key, both its halves, becomes character 0.
char ReadPlainKey();

// Waits for a key whose upper case is in `allowed`. A default (its first character; empty for none)
// is shown at the cursor while waiting and is what Enter stands for. With `echo` the key as typed (or
// the default, after Enter) is written with a line end. Returns the key's upper case.
char ChooseKey(CharSet allowed, std::string_view defaultKey, bool echo);

}  // namespace util
