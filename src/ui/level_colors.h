// The twelve colours of the ball levels (0xRRGGBB), indexed 0..11: a level's
// merge count and digits, the score by stage, the typed name and each high
// score row by its stage. Entry 0 is never used by the game.
#pragma once

#include <array>

inline constexpr std::array<int, 12> level_colors = {0x000000, 0xFCFCFC, 0x54FC54, 0xFCFC54,
                                                     0xA8A800, 0xFC5454, 0xFC54FC, 0xA800A8,
                                                     0x5454FC, 0x00A8A8, 0xA8A8A8, 0xFCFCFC};
