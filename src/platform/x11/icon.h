// The window icon's _NET_WM_ICON value, apart from the window system itself
// (icon.cpp sets it on the window).
#pragma once

#include <cstdint>
#include <vector>

namespace kit::x11 {

// The width, the height, then each pixel of the w x h RGBA picture (row by row)
// as 0xAARRGGBB: a property of format 32 goes through Xlib as longs.
std::vector<unsigned long> net_wm_icon(const std::uint8_t* rgba, int w, int h);

}  // namespace kit::x11
