// The kit's window, its off-screen drawing surface, the showing of what changed,
// and the plain drawing operations (rectangles and lines).
#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/kit_internal.h"
#include "platform/kit_compose.h"
#include "platform/file_io.h"
#include "platform/kit.h"
#include "platform/media.h"
#include "platform/media_internal.h"

namespace kit {

// Never destroyed: the process may end (the close box, a missing display) while
// the worker still makes something for it.
State& state() {
    static State& s = *new State;
    return s;
}

namespace {

// Pixel memory the kit mapped for a large surface, kept in the surface's
// userdata (no other code of the game uses that field).
struct PixelMapping {
    void* start;
    std::size_t length;
};

constexpr std::size_t huge_page = 2u << 20;
// From this size on a surface's pixels are mapped by the kit and asked for in
// huge pages: touching fresh memory for the first time costs a fault per page,
// and the first touch of a new surface (filling it, decoding into it) is most
// of what making it costs, a whole window at 1200 x 1200 costing 1400 faults
// of small pages but 3 of huge ones. Where the system has no huge pages to
// give, the memory comes in small pages as before.
constexpr std::size_t huge_pages_from = 512u << 10;

SurfacePtr surface_in_huge_pages(int w, int h) {
    const std::size_t pitch = static_cast<std::size_t>(w) * 4;
    const std::size_t length = (pitch * static_cast<std::size_t>(h) + huge_page - 1) / huge_page * huge_page;
    // Mapped a huge page longer, to start on a huge page's boundary.
    void* mapped = ::mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto* raw = static_cast<std::uint8_t*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::size_t head = (huge_page - address % huge_page) % huge_page;
    if (head > 0) ::munmap(raw, head);
    ::munmap(raw + head + length, huge_page - head);
    void* start = raw + head;
    ::madvise(start, length, MADV_HUGEPAGE);
    // Fresh mappings read as zero: the surface starts black.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(start, w, h, 32, static_cast<int>(pitch), SDL_PIXELFORMAT_RGB888));
    if (!s) {
        ::munmap(start, length);
        return nullptr;
    }
    s->userdata = new PixelMapping{start, length};
    return s;
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const {
    auto* mapping = surface ? static_cast<PixelMapping*>(surface->userdata) : nullptr;
    SDL_FreeSurface(surface);
    if (mapping) {
        ::munmap(mapping->start, mapping->length);
        delete mapping;
    }
}

SurfacePtr new_surface(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 >= huge_pages_from) {
        if (SurfacePtr s = surface_in_huge_pages(w, h)) return s;
    }
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    if (!s) {
        std::fprintf(stderr, "glomix: out of memory for a %d x %d surface\n", w, h);
        std::abort();
    }
    SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

// Without a reachable display SDL quietly falls back to a driver that shows no
// window at all, and the game would run on unseen. Only a driver someone asked
// for by name (the tests ask for "dummy") may be windowless.
void refuse_windowless_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) {
        return;
    }
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && std::strstr(asked, driver)) return;
    std::fprintf(stderr, "glomix: no display to open the window on (DISPLAY=%s)\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    std::exit(1);
}

std::mutex& sdl_init_lock() {
    static std::mutex& lock = *new std::mutex;
    return lock;
}

void ensure_video() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    const std::lock_guard<std::mutex> hold(sdl_init_lock());
    // Signals keep their usual meaning; only the close box ends the game quietly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own shared-memory framebuffer: copying a few small rectangles
    // there costs far less than a GL texture upload and present every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int started = -1;
    start_with_short_compose_table([&] { started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS); });
    if (started != 0) {
        std::fprintf(stderr, "glomix: cannot start the video system: %s\n", SDL_GetError());
        std::exit(1);
    }
    refuse_windowless_driver();
    watch_window_backlog();
    if (!TTF_WasInit()) TTF_Init();
}

namespace {

bool overlaps_or_touches(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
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

// The drawing surface at w x h, cleared to the background colour; one of that
// size already there is cleared in place rather than made again.
void apply_window_size(int w, int h) {
    State& s = state();
    if (!s.surface || s.surface->w != w || s.surface->h != h) s.surface = new_surface(w, h);
    SDL_FillRect(s.surface.get(), nullptr, static_cast<Uint32>(s.background_colour & 0xFFFFFF));
    s.dirty.clear();
    s.show_everything = true;
    ++s.draw_count;
}

// Window icons are drawn at most a few hundred pixels wide; the game's own is
// 256 x 256. A larger picture is refused from its header.
constexpr int icon_max_side = 1024;

// Opens the icon's file with the window, so that a later change of the working
// folder changes nothing.
void open_icon_file() {
    State& s = state();
    s.icon_file = open_data_file("image\\icon.png");
}

void decode_icon_in_background(int fd) {
    State& s = state();
    s.icon_made = run_in_background([fd, &s] {
        constexpr std::size_t limit = 16u << 20;
        const std::string bytes = read_up_to(fd, limit);
        ::close(fd);
        if (bytes.size() > limit ||
            !decode_png(bytes, s.icon_w, s.icon_h, s.icon_rgba, icon_max_side, icon_max_side)) {
            s.icon_rgba.clear();
        }
    });
}

void set_icon() {
    State& s = state();
    if (s.icon_rgba.empty()) return;
    const SurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(s.icon_rgba.data(), s.icon_w, s.icon_h, 32,
                                                             s.icon_w * 4, SDL_PIXELFORMAT_RGBA32));
    if (icon) SDL_SetWindowIcon(s.window.get(), icon.get());
    s.icon_rgba = {};
}


}  // namespace

void forget_icon() {
    State& s = state();
    if (s.icon_file >= 0) ::close(std::exchange(s.icon_file, -1));
    s.icon_made = 0;
    s.icon_rgba = {};
}

void set_icon_in_turn() {
    State& s = state();
    if (s.icon_file >= 0) {
        decode_icon_in_background(std::exchange(s.icon_file, -1));
        return;
    }
    if (s.icon_made == 0 || !background_done(s.icon_made) || !s.window) return;
    s.icon_made = 0;
    set_icon();
}

bool clip_to_surface(int& x0, int& y0, int& x1, int& y1) {
    const SDL_Surface* surface = state().surface.get();
    if (!surface) return false;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, surface->w);
    y1 = std::min(y1, surface->h);
    return x0 < x1 && y0 < y1;
}

void mark_dirty(int x0, int y0, int x1, int y1) {
    State& s = state();
    if (!clip_to_surface(x0, y0, x1, y1)) return;
    ++s.draw_count;
    s.dirty.push_back({x0, y0, x1 - x0, y1 - y0});
    // Keep the list short between shows: many small pieces become one box.
    if (s.dirty.size() > 64) s.dirty = merged(std::move(s.dirty));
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

void drop_unchanged(std::vector<SDL_Rect>& rects, const SDL_Surface* surface,
                    const SDL_Surface* target) {
    std::erase_if(rects, [&](const SDL_Rect& r) { return already_shown(r, surface, target); });
}

void show_changes() {
    State& s = state();
    if (!s.window || !s.surface) return;
    const bool everything = s.show_everything;
    std::vector<SDL_Rect> rects;
    if (everything) {
        rects.push_back({0, 0, s.surface->w, s.surface->h});
    } else {
        rects = merged(std::move(s.dirty));
    }
    s.dirty.clear();
    s.show_everything = false;
    if (rects.empty()) return;
    SDL_Surface* target = SDL_GetWindowSurface(s.window.get());
    if (!target) return;
    if (!everything) drop_unchanged(rects, s.surface.get(), target);
    if (rects.empty()) return;
    for (SDL_Rect r : rects) {
        SDL_Rect to = r;
        SDL_BlitSurface(s.surface.get(), &r, target, &to);
        s.shown_pixels += static_cast<std::int64_t>(r.w) * r.h;
    }
    SDL_UpdateWindowSurfaceRects(s.window.get(), rects.data(), static_cast<int>(rects.size()));
}

}  // namespace kit

using kit::state;

std::int64_t gfx_draw_count() { return state().draw_count; }

void gfx_open_window(int w, int h) {
    kit::State& s = state();
    w = std::max(w, 1);
    h = std::max(h, 1);
    const bool first = !s.window;
    if (first) {
        kit::ensure_video();
        // While the window is made, fontconfig starts (it reads its configuration
        // and font list) in the background. Not while the video system starts:
        // that loads libraries, which work beside it slows down more than it gains.
        kit::prepare_fonts();
        kit::open_icon_file();
        s.window.reset(SDL_CreateWindow(kit::gbk_to_utf8(s.caption).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_HIDDEN));
        if (!s.window) {
            std::fprintf(stderr, "glomix: cannot open the window: %s\n", SDL_GetError());
            std::exit(1);
        }
        SDL_StartTextInput();
    } else {
        // Told its own size again, SDL would still throw the window's pixel
        // buffer away and make a new one.
        int old_w = 0, old_h = 0;
        SDL_GetWindowSize(s.window.get(), &old_w, &old_h);
        if (old_w != w || old_h != h) SDL_SetWindowSize(s.window.get(), w, h);
    }
    kit::apply_window_size(w, h);
    kit::drop_queued_input();
    const bool was_shown = (SDL_GetWindowFlags(s.window.get()) & SDL_WINDOW_SHOWN) != 0;
    SDL_ShowWindow(s.window.get());
    s.shown = true;
    if (!was_shown) {
        // Where the pointer rests is asked now, as the window appears, rather
        // than when the show is reported: by then the player may have moved it.
        ++s.own_shows;
        kit::note_window_appeared();
    }
    if (first) media::load_after_first_picture();
}

bool gfx_window_shown_at(int w, int h) {
    const kit::State& s = state();
    if (!s.window || !s.shown || !(SDL_GetWindowFlags(s.window.get()) & SDL_WINDOW_SHOWN)) return false;
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(s.window.get(), &now_w, &now_h);
    return now_w == std::max(w, 1) && now_h == std::max(h, 1);
}

void gfx_hide_window() {
    kit::State& s = state();
    if (!s.window) return;
    SDL_HideWindow(s.window.get());
    s.shown = false;
}

void gfx_set_caption(const std::string& text) {
    kit::State& s = state();
    if (s.caption == text) return;
    s.caption = text;
    if (s.window) SDL_SetWindowTitle(s.window.get(), kit::gbk_to_utf8(text).c_str());
}

void gfx_shut_down() {
    // A thread stuck for about a second (in a read or a device) is left, and so
    // is everything it may use: the process ends next, which releases it all.
    if (!media_shut_down() || !kit::stop_background()) return;
    kit::forget_icon();
    kit::forget_pictures();
    kit::release_text();
    kit::State& s = state();
    s.surface.reset();
    s.window.reset();
    s.shown = false;
    s.dirty.clear();
    s.show_everything = false;
    s.keys.clear();
    s.key_promised = false;
    s.mice.clear();
    s.events_fresh = false;
    s.appearance = {};
    s.own_shows = 0;
    kit::pacing() = {};
    kit::close_gamepads();
    if (TTF_WasInit()) TTF_Quit();
    const std::lock_guard<std::mutex> hold(kit::sdl_init_lock());
    SDL_Quit();
}

void gfx_set_color(int colour) { state().colour = colour & 0xFFFFFF; }
void gfx_set_fill_color(int colour) { state().fill_colour = colour & 0xFFFFFF; }
void gfx_set_background_color(int colour) { state().background_colour = colour & 0xFFFFFF; }
void gfx_set_background_mode(int mode) { state().background_mode = mode; }

void gfx_fill_rect(int left, int top, int right, int bottom) {
    kit::State& s = state();
    if (!kit::clip_to_surface(left, top, right, bottom)) return;
    SDL_Rect r{left, top, right - left, bottom - top};
    SDL_FillRect(s.surface.get(), &r, static_cast<Uint32>(s.fill_colour));
    kit::mark_dirty(left, top, right, bottom);
}

void gfx_line(int x1, int y1, int x2, int y2) {
    kit::State& s = state();
    if (!s.surface) return;
    const int w = s.surface->w, h = s.surface->h;
    // A line whose bounding box misses the surface paints nothing.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= w || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= h) {
        return;
    }
    const Uint32 colour = static_cast<Uint32>(s.colour);
    long long dx = std::llabs(static_cast<long long>(x2) - x1);
    long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    long long err = dx + dy;
    long long x = x1, y = y1;
    int min_x = w, min_y = h, max_x = -1, max_y = -1;
    while (x != x2 || y != y2) {
        if (x >= 0 && x < w && y >= 0 && y < h) {
            kit::row(s.surface.get(), static_cast<int>(y))[x] = colour;
            min_x = std::min(min_x, static_cast<int>(x));
            max_x = std::max(max_x, static_cast<int>(x));
            min_y = std::min(min_y, static_cast<int>(y));
            max_y = std::max(max_y, static_cast<int>(y));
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
    if (max_x >= 0) kit::mark_dirty(min_x, min_y, max_x + 1, max_y + 1);
}
