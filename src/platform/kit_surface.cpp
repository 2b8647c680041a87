// The kit's off-screen drawing surface, the showing of what changed on it, and
// the plain drawing operations (rectangles and lines).
#include "platform/kit_surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/kit_window.h"

namespace kit {

namespace {

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

struct Drawing {
    SurfacePtr surface;
    // A surface with more pixels than the window has units (a HiDPI output)
    // is shown through this texture, at the output's pixels, by the renderer
    // under SDL's window surface: that surface itself has one pixel a unit
    // and would be stretched, blurred, over the output's pixels.
    std::unique_ptr<SDL_Texture, TextureDeleter> hidpi_texture;
    int colour = 0xFFFFFF;
    int fill_colour = 0xFFFFFF;
    int background_colour = 0x000000;
    // Boxes drawn since the last show.
    std::vector<SDL_Rect> changed;
    bool show_all = false;
    std::int64_t draw_count = 0;  // drawing operations that changed the surface
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

bool overlaps_or_touches(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

SDL_Rect rect_of(const Box& box) {
    return {static_cast<int>(box.x0), static_cast<int>(box.y0), static_cast<int>(box.x1 - box.x0),
            static_cast<int>(box.y1 - box.y0)};
}

SDL_Rect bounding(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Joins rectangles that overlap or touch until none do; past a handful, one
// bounding box is cheaper to copy than many small pieces.
std::vector<SDL_Rect> merged(std::vector<SDL_Rect> rects) {
    constexpr std::size_t most = 16;
    bool joined = true;
    while (joined && rects.size() > 1) {
        joined = false;
        for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (overlaps_or_touches(rects[i], rects[j])) {
                    rects[i] = bounding(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
    if (rects.size() > most) {
        SDL_Rect box = rects[0];
        for (const SDL_Rect& r : rects) box = bounding(box, r);
        rects.assign(1, box);
    }
    return rects;
}

// Whether the window already shows exactly these pixels of the surface. The
// idle screen redraws its frames-per-second box 240 times a second, but the
// figure changes about twice a second: an unchanged box is not sent again.
bool already_shown(const SDL_Rect& r, const SDL_Surface* surface, const SDL_Surface* target) {
    if (target->format->format != surface->format->format) return false;
    if (r.x + r.w > target->w || r.y + r.h > target->h) return false;
    const std::size_t bytes = static_cast<std::size_t>(r.w) * sizeof(std::uint32_t);
    for (int y = r.y; y < r.y + r.h; ++y) {
        if (std::memcmp(row(surface, y) + r.x, row(target, y) + r.x, bytes) != 0) return false;
    }
    return true;
}

// The boxes copied into the texture of the output's pixels, and the whole
// texture shown.
void show_at_output_pixels(Drawing& d, const std::vector<SDL_Rect>& rects) {
    SDL_Renderer* renderer = SDL_GetRenderer(window());
    if (!renderer) return;
    int tw = 0, th = 0;
    if (d.hidpi_texture) SDL_QueryTexture(d.hidpi_texture.get(), nullptr, nullptr, &tw, &th);
    std::vector<SDL_Rect> boxes = rects;
    if (!d.hidpi_texture || tw != d.surface->w || th != d.surface->h) {
        d.hidpi_texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                d.surface->w, d.surface->h));
        if (!d.hidpi_texture) return;
        boxes.assign(1, {0, 0, d.surface->w, d.surface->h});
    }
    for (const SDL_Rect& r : boxes) {
        SDL_UpdateTexture(d.hidpi_texture.get(), &r, row(d.surface.get(), r.y) + r.x, d.surface->pitch);
        kit_hooks.box_shown(r.x, r.y, r.w, r.h);
    }
    SDL_RenderCopy(renderer, d.hidpi_texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

}  // namespace

SurfacePtr new_surface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGB888));
    if (!s) {
        std::fprintf(stderr, "glomix: out of memory for a %d x %d surface\n", w, h);
        std::abort();
    }
    return s;  // SDL clears a new surface's pixels: it is black
}

Box clipped(Box box, int w, int h) {
    return {std::max<long long>(box.x0, 0), std::max<long long>(box.y0, 0), std::min<long long>(box.x1, w),
            std::min<long long>(box.y1, h)};
}

SDL_Surface* drawing_surface() { return drawing().surface.get(); }
std::uint32_t drawing_colour() { return static_cast<std::uint32_t>(drawing().colour); }

void resize_surface(int w, int h) {
    Drawing& d = drawing();
    if (!d.surface || d.surface->w != w || d.surface->h != h) d.surface = new_surface(w, h);
    SDL_FillRect(d.surface.get(), nullptr, static_cast<Uint32>(d.background_colour));
    d.changed.clear();
    d.show_all = true;
    ++d.draw_count;
}

void mark_changed(Box box) {
    Drawing& d = drawing();
    if (!d.surface) return;
    const Box c = clipped(box, d.surface->w, d.surface->h);
    if (c.empty()) return;
    ++d.draw_count;
    d.changed.push_back(rect_of(c));
    // Keep the list short between shows: many small pieces become one box.
    if (d.changed.size() > 64) d.changed = merged(std::move(d.changed));
}

void show_all_next() { drawing().show_all = true; }

void show_changes() {
    Drawing& d = drawing();
    if (!window() || !d.surface) return;
    const bool everything = d.show_all;
    std::vector<SDL_Rect> rects;
    if (everything) {
        rects.push_back({0, 0, d.surface->w, d.surface->h});
    } else {
        rects = merged(std::move(d.changed));
    }
    d.changed.clear();
    d.show_all = false;
    if (rects.empty()) return;
    SDL_Surface* target = SDL_GetWindowSurface(window());
    if (!target) return;
    // A window with more pixels than units (a HiDPI output) is shown at its
    // pixels, through the renderer.
    if (pixels_per_unit() > 1) {
        show_at_output_pixels(d, rects);
        return;
    }
    // Only what lies on the window's surface is sent. That has the size the
    // window system last reported, which can differ from the drawing
    // surface's: a window manager may give the window a size of its own, and
    // SDL over SDL3 waits only a short time (100 ms on X11) for a resize the
    // game asks for before it goes on with the old size. SDL's X11 framebuffer
    // turns a box past its right or bottom edge into a negative width; the X
    // server refuses that (BadValue) and Xlib ends the game over it.
    for (SDL_Rect& r : rects) r = rect_of(clipped({r.x, r.y, r.x + r.w, r.y + r.h}, target->w, target->h));
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    if (!everything) {
        std::erase_if(rects, [&](const SDL_Rect& r) { return already_shown(r, d.surface.get(), target); });
    }
    if (rects.empty()) return;
    for (SDL_Rect r : rects) {
        SDL_Rect to = r;
        SDL_BlitSurface(d.surface.get(), &r, target, &to);
        kit_hooks.box_shown(r.x, r.y, r.w, r.h);
    }
    SDL_UpdateWindowSurfaceRects(window(), rects.data(), static_cast<int>(rects.size()));
}

void release_surface() {
    Drawing& d = drawing();
    d.hidpi_texture.reset();
    d.surface.reset();
    d.changed.clear();
    d.show_all = false;
}

}  // namespace kit

std::int64_t gfx_draw_count() { return kit::drawing().draw_count; }

int gfx_surface_width() { return kit::drawing().surface ? kit::drawing().surface->w : 0; }
int gfx_surface_height() { return kit::drawing().surface ? kit::drawing().surface->h : 0; }

void gfx_set_color(int colour) { kit::drawing().colour = colour & 0xFFFFFF; }
void gfx_set_fill_color(int colour) { kit::drawing().fill_colour = colour & 0xFFFFFF; }
void gfx_set_background_color(int colour) { kit::drawing().background_colour = colour & 0xFFFFFF; }
// Text is always drawn without painting its background: mode 1, the one the
// game sets, is the kit's only mode.
void gfx_set_background_mode(int) {}

void gfx_fill_rect(int left, int top, int right, int bottom) {
    kit::Drawing& d = kit::drawing();
    if (!d.surface) return;
    const kit::Box c = kit::clipped({left, top, right, bottom}, d.surface->w, d.surface->h);
    if (c.empty()) return;
    SDL_Rect r = kit::rect_of(c);
    SDL_FillRect(d.surface.get(), &r, static_cast<Uint32>(d.fill_colour));
    kit::mark_changed(c);
}

void gfx_line(int x1, int y1, int x2, int y2) {
    kit::Drawing& d = kit::drawing();
    if (!d.surface) return;
    const int w = d.surface->w, h = d.surface->h;
    // A line whose bounding box misses the surface paints nothing.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= w || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= h) {
        return;
    }
    const Uint32 colour = static_cast<Uint32>(d.colour);
    long long dx = std::llabs(static_cast<long long>(x2) - x1);
    long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    long long err = dx + dy;
    long long x = x1, y = y1;
    long long min_x = w, min_y = h, max_x = -1, max_y = -1;
    while (x != x2 || y != y2) {
        if (x >= 0 && x < w && y >= 0 && y < h) {
            kit::row(d.surface.get(), static_cast<int>(y))[x] = colour;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
        long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += step_x;
        }
        if (e2 <= dx) {
            err += dx;
            y += step_y;
        }
    }
    if (max_x >= 0) kit::mark_changed({min_x, min_y, max_x + 1, max_y + 1});
}
