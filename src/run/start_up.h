#pragma once

namespace run {

// The program's title, on row 1 of the cleared screen in the highlight colour.
inline constexpr const char* kTitle = "MORSE NUMBERS - Morse-code numbers tests";

// Colours from the recorded video mode, a cleared screen with the title line, and the random source
// seeded once from the time of day.
void StartUp();

}  // namespace run
