#pragma once

namespace run {

// Asks "How many tests? " until the answer is empty or a number from 0 to 255; refused answers get
// the bell and a warning. Leaves TestCount from 0 to 255.
void AskForCount();

}  // namespace run
