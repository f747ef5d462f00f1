#pragma once

#include <cstdint>

// Colours in the Windows layout that the settings file keeps: red in the low byte, then
// green, then blue; FF000000 + n is the desktop's system colour n.
inline constexpr std::uint32_t kButtonFaceColor = 0xFF00000F;
inline constexpr std::uint32_t kWindowTextColor = 0xFF000008;
inline constexpr std::uint32_t kDefaultColor = 0x20000000;
inline constexpr std::uint32_t kNoColor = 0x1FFFFFFF;
