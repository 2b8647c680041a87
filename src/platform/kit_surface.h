// Private to the kit: the drawing surface (the window's own pixels where they
// can hold the picture, else a surface of the kit's), what of it changed since
// it was last shown, and the drawing state (colours) the operations use.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace kit {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A black surface of the kit's one pixel format (RGB888: 0xRRGGBB in 32 bits),
// at least 1 x 1.
SurfacePtr new_surface(int w, int h);
inline std::uint32_t* row(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * s->pitch);
}
inline const std::uint32_t* row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// A box [x0, x1) x [y0, y1), wide so that boxes far off any surface cannot
// overflow.
struct Box {
    long long x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
// The part of the box inside [0, w) x [0, h) (empty when none is).
Box clipped(Box box, int w, int h);

// The drawing surface (null before the window opens), cut to the part of the
// picture the window has room for, and the colour of lines and text.
SDL_Surface* drawing_surface();
std::uint32_t drawing_colour();

// The surface at w x h, cleared to the background colour; one of that size
// already there is cleared in place rather than made again. All of it is shown
// next time.
void resize_surface(int w, int h);
// Remembers that the box of the drawing surface changed (clipped to it).
void mark_changed(Box box);
// The window asked to be painted again: all of it is shown next time.
void show_all_next();
// Copies what changed since the last show to the window.
void show_changes();
void release_surface();

}  // namespace kit
