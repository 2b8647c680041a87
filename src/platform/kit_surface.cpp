// The kit's off-screen drawing surface, the showing of what changed on it, and
// the plain drawing operations (rectangles and lines).
#include "platform/kit_surface.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/kit_window.h"

namespace kit {

namespace {

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// The picture is drawn straight into the window's own pixels (SDL's window
// surface) wherever they have the kit's format and one pixel a unit, as on
// X11: a second full-size copy would only double the memory. Elsewhere (a
// HiDPI output, a window surface of another format) the kit keeps the picture
// in a surface of its own and copies what changed.
struct Drawing {
    int w = 0, h = 0;  // the picture's size, 0 x 0 before the window opens
    SurfacePtr own;    // the picture, where the window's pixels cannot hold it
    // Where the picture lies in the window's pixels: a surface over them, cut
    // to the part of the picture the window has room for.
    SurfacePtr view;
    // The window surface the view was made over, as it was then, and the
    // window's size changes counted until then. SDL over SDL3 keeps handing
    // out one SDL2 surface record for the window while SDL3 frees its pixels
    // and makes new ones behind it, and freed pixels may come back at the same
    // address: neither the record nor the address tells that the pixels are
    // new, so the kit compares all of these at every use.
    const void* taken_pixels = nullptr;
    int taken_pitch = 0, taken_w = 0, taken_h = 0;
    unsigned size_changes_taken = 0;
    // The window's pixels were replaced and the picture lost, since the game
    // last asked.
    bool picture_lost = false;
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

// The window's size changes as SDL reports them, counted by an event watch
// on the thread that queues them. SDL gives a window new pixels only after its
// size changed, and reports the change as it happens: SDL 2 queues
// SDL_WINDOWEVENT_SIZE_CHANGED as it lets the old pixels go, SDL 3 its pixel
// size change just before (which SDL over SDL3 hands on as SIZE_CHANGED).
std::atomic<unsigned> size_changes{0};

int SDLCALL count_size_change(void*, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           event->window.event == SDL_WINDOWEVENT_RESIZED)) {
        size_changes.fetch_add(1, std::memory_order_relaxed);
    }
    return 1;
}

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
    if (!d.hidpi_texture || tw != d.own->w || th != d.own->h) {
        d.hidpi_texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                d.own->w, d.own->h));
        if (!d.hidpi_texture) return;
        boxes.assign(1, {0, 0, d.own->w, d.own->h});
    }
    for (const SDL_Rect& r : boxes) {
        SDL_UpdateTexture(d.hidpi_texture.get(), &r, row(d.own.get(), r.y) + r.x, d.own->pitch);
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

namespace {

bool holds_kit_pixels(const SDL_Surface* s) {
    return s && s->format->format == SDL_PIXELFORMAT_RGB888 && pixels_per_unit() == 1;
}

// Takes up the window surface's pixels for the picture, with the view over
// them, and notes what they were taken up as.
void take_up(Drawing& d, SDL_Surface* window_surface) {
    d.view.reset(SDL_CreateRGBSurfaceWithFormatFrom(window_surface->pixels, std::min(d.w, window_surface->w),
                                                    std::min(d.h, window_surface->h), 32, window_surface->pitch,
                                                    SDL_PIXELFORMAT_RGB888));
    d.taken_pixels = window_surface->pixels;
    d.taken_pitch = window_surface->pitch;
    d.taken_w = window_surface->w;
    d.taken_h = window_surface->h;
    d.size_changes_taken = size_changes.load(std::memory_order_relaxed);
}

// Whether the window surface still has the pixels the view was made over.
bool still_taken_up(const Drawing& d, const SDL_Surface* window_surface) {
    return d.view && window_surface->pixels == d.taken_pixels && window_surface->pitch == d.taken_pitch &&
           window_surface->w == d.taken_w && window_surface->h == d.taken_h &&
           size_changes.load(std::memory_order_relaxed) == d.size_changes_taken;
}

// The window's pixels were replaced (the window system gave the window
// another size, or took its size back): what they held is gone. They are
// cleared to the background, all of them are shown next time, and the game
// is told to draw its picture again.
void picture_lost(Drawing& d, SDL_Surface* window_surface) {
    if (holds_kit_pixels(window_surface)) {
        take_up(d, window_surface);
        SDL_FillRect(window_surface, nullptr, static_cast<Uint32>(d.background_colour));
    } else {
        d.view.reset();
        d.own = new_surface(d.w, d.h);
        SDL_FillRect(d.own.get(), nullptr, static_cast<Uint32>(d.background_colour));
    }
    d.changed.clear();
    d.show_all = true;
    d.picture_lost = true;
    ++d.draw_count;
}

// The surface the picture is drawn on, null before the window opens.
SDL_Surface* picture(Drawing& d) {
    if (d.own || d.w == 0 || !window()) return d.own.get();
    SDL_Surface* window_surface = SDL_GetWindowSurface(window());
    if (!window_surface) return nullptr;
    if (!still_taken_up(d, window_surface)) picture_lost(d, window_surface);
    return d.own ? d.own.get() : d.view.get();
}

}  // namespace

SDL_Surface* drawing_surface() { return picture(drawing()); }
std::uint32_t drawing_colour() { return static_cast<std::uint32_t>(drawing().colour); }

void resize_surface(int w, int h) {
    Drawing& d = drawing();
    d.w = std::max(w, 1);
    d.h = std::max(h, 1);
    SDL_DelEventWatch(count_size_change, nullptr);  // once, however often the window is sized
    SDL_AddEventWatch(count_size_change, nullptr);
    SDL_Surface* window_surface = window() ? SDL_GetWindowSurface(window()) : nullptr;
    if (holds_kit_pixels(window_surface)) {
        d.own.reset();
        take_up(d, window_surface);
        SDL_FillRect(window_surface, nullptr, static_cast<Uint32>(d.background_colour));
    } else {
        d.view.reset();
        if (!d.own || d.own->w != d.w || d.own->h != d.h) d.own = new_surface(d.w, d.h);
        SDL_FillRect(d.own.get(), nullptr, static_cast<Uint32>(d.background_colour));
    }
    d.changed.clear();
    d.show_all = true;
    d.picture_lost = false;  // the game draws all of it now
    ++d.draw_count;
}

void mark_changed(Box box) {
    Drawing& d = drawing();
    const SDL_Surface* surface = picture(d);
    if (!surface) return;
    const Box c = clipped(box, surface->w, surface->h);
    if (c.empty()) return;
    ++d.draw_count;
    d.changed.push_back(rect_of(c));
    // Keep the list short between shows: many small pieces become one box.
    if (d.changed.size() > 64) d.changed = merged(std::move(d.changed));
}

void show_all_next() { drawing().show_all = true; }

void show_changes() {
    Drawing& d = drawing();
    SDL_Surface* surface = picture(d);
    if (!window() || !surface) return;
    const bool everything = d.show_all;
    std::vector<SDL_Rect> rects;
    if (everything) {
        rects.push_back({0, 0, surface->w, surface->h});
    } else {
        rects = merged(std::move(d.changed));
    }
    d.changed.clear();
    d.show_all = false;
    if (rects.empty()) return;
    SDL_Surface* target = SDL_GetWindowSurface(window());
    if (!target) return;
    if (!d.own) {
        // Drawn in place: the boxes are sent as they are, and all of the
        // window's pixels when it asked to be painted again.
        if (everything) rects.assign(1, {0, 0, target->w, target->h});
        for (const SDL_Rect& r : rects) kit_hooks.box_shown(r.x, r.y, r.w, r.h);
        SDL_UpdateWindowSurfaceRects(window(), rects.data(), static_cast<int>(rects.size()));
        return;
    }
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
        std::erase_if(rects, [&](const SDL_Rect& r) { return already_shown(r, d.own.get(), target); });
    }
    if (rects.empty()) return;
    for (SDL_Rect r : rects) {
        SDL_Rect to = r;
        SDL_BlitSurface(d.own.get(), &r, target, &to);
        kit_hooks.box_shown(r.x, r.y, r.w, r.h);
    }
    SDL_UpdateWindowSurfaceRects(window(), rects.data(), static_cast<int>(rects.size()));
}

void release_surface() {
    SDL_DelEventWatch(count_size_change, nullptr);
    Drawing& d = drawing();
    d.hidpi_texture.reset();
    d.own.reset();
    d.view.reset();
    d.w = d.h = 0;
    d.taken_pixels = nullptr;
    d.picture_lost = false;
    d.changed.clear();
    d.show_all = false;
}

}  // namespace kit

std::int64_t gfx_draw_count() { return kit::drawing().draw_count; }

int gfx_surface_width() { return kit::drawing().w; }
int gfx_surface_height() { return kit::drawing().h; }

bool gfx_picture_lost() { return std::exchange(kit::drawing().picture_lost, false); }

void gfx_set_color(int colour) { kit::drawing().colour = colour & 0xFFFFFF; }
void gfx_set_fill_color(int colour) { kit::drawing().fill_colour = colour & 0xFFFFFF; }
void gfx_set_background_color(int colour) { kit::drawing().background_colour = colour & 0xFFFFFF; }
// Text is always drawn without painting its background: mode 1, the one the
// game sets, is the kit's only mode.
void gfx_set_background_mode(int) {}

void gfx_fill_rect(int left, int top, int right, int bottom) {
    kit::Drawing& d = kit::drawing();
    SDL_Surface* surface = kit::picture(d);
    if (!surface) return;
    const kit::Box c = kit::clipped({left, top, right, bottom}, surface->w, surface->h);
    if (c.empty()) return;
    SDL_Rect r = kit::rect_of(c);
    SDL_FillRect(surface, &r, static_cast<Uint32>(d.fill_colour));
    kit::mark_changed(c);
}

void gfx_line(int x1, int y1, int x2, int y2) {
    kit::Drawing& d = kit::drawing();
    SDL_Surface* surface = kit::picture(d);
    if (!surface) return;
    const int w = surface->w, h = surface->h;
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
            kit::row(surface, static_cast<int>(y))[x] = colour;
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
