#pragma once
// The PC's 16 text colours as red, green and blue (0xRRGGBB), as a direct-colour terminal is to show them.

#include <array>
#include <cstdint>

namespace e2e {

inline constexpr std::array<std::uint32_t, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,  // black ... light grey
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,  // dark grey ... white
};

}  // namespace e2e
