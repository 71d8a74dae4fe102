#pragma once
// Composes a numbers test: ten groups of five random digits, on two lines of five groups each.

#include "platform/base/text.h"

namespace compose {

// The group ComposeGroup made last: five digits.
inline platform::Text<5> NumberGroup;

// The test ComposeTest made last: two lines of five groups, blank-separated, each line ended by CR LF.
inline platform::Text<62> TestBlock;

// Replaces NumberGroup with five fresh digits, drawn in reading order.
void ComposeGroup();

// Replaces TestBlock with ten fresh groups, 50 draws in reading order.
void ComposeTest();

}  // namespace compose
