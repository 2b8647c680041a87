// The kit's window and SDL's video system under it.
#include "platform/kit_window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/kit_input.h"
#include "platform/kit_surface.h"
#include "platform/kit_text.h"
#include "platform/sdl_init_lock.h"
#include "platform/x11/x11.h"

namespace kit {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// A window's place on the screen: where its client area's top-left corner goes.
struct Place {
    int x, y;
};

struct Window {
    std::unique_ptr<SDL_Window, WindowDeleter> sdl;
    std::string caption;  // as the game passed it (8-bit GBK)
    bool x11 = false;
    int w = 0, h = 0;         // the client size the kit last set, in window units
    int pixels_per_unit = 1;  // as the window was made (after a resize SDL may tell a stale figure)
    std::optional<Place> asked_place;  // asked for at its making, until it first shows
};

// Never destroyed: the process may end (the close box, a missing display)
// while another thread still reads it.
Window& the_window() {
    static Window& w = *new Window;
    return w;
}

[[noreturn]] void no_display(const char* reason) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "glomix: no display to open the window on (DISPLAY=%s)%s%s\n", display ? display : "",
                 reason ? ": " : "", reason ? reason : "");
    std::exit(1);
}

// Without a reachable display SDL2 quietly falls back to a driver that shows
// no window at all, and the game would run on unseen. Only a driver someone
// asked for by name (the tests ask for "dummy") may be windowless.
void refuse_windowless_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) {
        return;
    }
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && std::strstr(asked, driver)) return;
    no_display(nullptr);
}

// SDL over SDL3 (sdl2-compat) tries Wayland before X11, and where no Wayland
// display can be reached at all (no XDG_RUNTIME_DIR to find its socket in,
// none named by path) libwayland says so on stderr at every start. There only
// X11 is tried. A driver the player names (SDL_VIDEODRIVER) stands.
void skip_unreachable_wayland() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && *asked) return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (std::getenv("XDG_RUNTIME_DIR") || (wayland && wayland[0] == '/') || !std::getenv("DISPLAY")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

// Where a span of `length` starting at `start` lies within [low, low + room):
// where it is when it fits, else moved just enough to fit; a span longer than
// the room starts at its beginning.
int fitted(int start, int length, int low, int room) {
    return std::max(low, std::min(start, low + room - length));
}

bool usable_area(SDL_Rect& area) { return kit_hooks.usable_area(area.x, area.y, area.w, area.h); }

// The frame around the client area: title bar and borders.
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// What a frame may take where the window system tells none: before an X
// window manager framed the window (or without one), and on Wayland
// (libdecor's title bar, or the compositor's). Generous on purpose: a window
// a little smaller than the room still fits; one a little larger would lose
// its title bar or close box.
constexpr Frame unknown_frame{40, 4, 4, 4};

Frame frame_of(const Window& win) {
    Frame f;
    if (win.sdl && SDL_GetWindowBordersSize(win.sdl.get(), &f.top, &f.left, &f.bottom, &f.right) == 0 &&
        f.top + f.left + f.bottom + f.right > 0) {
        return f;
    }
    return unknown_frame;
}

// The largest client area, in window units, whose frame fits the usable
// area (SDL tells it in those units); without a screen to fit, no limit.
void room_for(const Window& win, int& w, int& h) {
    SDL_Rect area;
    if (!usable_area(area)) {
        w = h = INT_MAX;
        return;
    }
    const Frame f = frame_of(win);
    w = std::max(1, area.w - f.left - f.right);
    h = std::max(1, area.h - f.top - f.bottom);
}

// A size of at least 1 x 1 and at most the room there is.
void fit_in_room(const Window& win, int& w, int& h) {
    int room_w = 0, room_h = 0;
    room_for(win, room_w, room_h);
    w = std::min(std::max(w, 1), room_w);
    h = std::min(std::max(h, 1), room_h);
}

// The first window is centred in the usable area, as SDL centres it on the
// whole screen; one larger than that area starts at its top-left corner. A
// window manager puts its frame there, so the title bar is on the screen.
Place first_place(int w, int h) {
    SDL_Rect area;
    if (!usable_area(area)) return {SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED};
    return {std::max(area.x, area.x + (area.w - w) / 2), std::max(area.y, area.y + (area.h - h) / 2)};
}

// Where the window belongs at its new size, its frame included (a window
// manager's frame is known once the window is shown; none counts as 0): its
// top-left corner stays where the new size fits the usable area, and moves
// just enough otherwise, never past the area's top or left edge, so the title
// bar stays on the screen.
Place fitted_place(SDL_Window* window, Place now, int w, int h) {
    SDL_Rect area;
    if (!usable_area(area)) return now;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    return {fitted(now.x - left, left + w + right, area.x, area.w) + left,
            fitted(now.y - top, top + h + bottom, area.y, area.h) + top};
}

// Changes the window's size where it stands: it stays mapped (no flash, the
// focus stays), keeps its place or moves just enough to stay on the screen.
void resize_in_place(SDL_Window* window, int w, int h) {
    Place before{};
    SDL_GetWindowPosition(window, &before.x, &before.y);
    const Place want = fitted_place(window, before, w, h);
    // Moved first where the new size needs it: SDL over SDL3 reports the
    // place it last asked for, which may not be where the window manager has
    // put the window yet, so the check after the resize alone can miss a move.
    if (want.x != before.x || want.y != before.y) SDL_SetWindowPosition(window, want.x, want.y);
    SDL_SetWindowSize(window, w, h);
    // A window manager keeps the corner as it resizes; where the new size
    // does not fit there, or the manager moved the window, it is moved.
    Place after{};
    SDL_GetWindowPosition(window, &after.x, &after.y);
    if (after.x != want.x || after.y != want.y) SDL_SetWindowPosition(window, want.x, want.y);
}

// Once the window first shows, its frame is known. SDL2 on X11 lets the
// window manager put the frame at the corner asked for; SDL over SDL3 puts
// the client area there, even after the manager placed the window, so a
// window asked for at the area's top edge had its title bar above the screen.
// Where the frame around the client at the asked place does not fit the area,
// a place where it does is asked for instead.
void keep_frame_in_area(SDL_Window* window, Place asked) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const Place want = fitted_place(window, asked, w, h);
    if (want.x != asked.x || want.y != asked.y) SDL_SetWindowPosition(window, want.x, want.y);
}

}  // namespace

SDL_Window* window() { return the_window().sdl.get(); }

int pixels_per_unit() { return the_window().pixels_per_unit; }

bool display_usable_area(int& x, int& y, int& w, int& h) {
    // A windowless driver (the tests' dummy) has no screen to fit.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return false;
    SDL_Window* win = window();
    const int display = win ? SDL_GetWindowDisplayIndex(win) : 0;
    SDL_Rect area;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) return false;
    x = area.x;
    y = area.y;
    w = area.w;
    h = area.h;
    return true;
}

bool on_x11() { return the_window().x11; }

void ensure_video() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    const std::lock_guard<std::mutex> hold(sdl_init_lock());
    // Signals keep their usual meaning; only the close box ends the game quietly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Every press reaches the game, also one that comes with the window taking
    // the focus: SDL's X11 driver would drop a press taken in within 10 ms of
    // the focus arriving, measured when it takes them in, so a click queued
    // behind a focus change lost its press and kept only its release.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL over SDL3 moves and resizes windows asynchronously unless told to
    // wait for each change, as SDL2 does; the window's place and size are read
    // back right after a change. (SDL2 does not know the hint.)
    SDL_SetHint("SDL_VIDEO_SYNC_WINDOW_OPERATIONS", "1");
    // SDL over SDL3 counts a Wayland window's size in the output's pixels
    // unless told otherwise, so on a scale-2 output the window came out half
    // as large and drawn small. Counted in units as SDL2 counts them, the
    // window has the size asked for and its pixels are the output's, which the
    // kit draws at. sdl2-compat sets its own choice as SDL starts, so this one
    // must outrank it; a choice in the environment still stands. Read when
    // the video system starts; SDL2 does not know it.
    if (!std::getenv("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY")) {
        SDL_SetHintWithPriority("SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY", "0", SDL_HINT_OVERRIDE);
    }
    // On Wayland the window's frame goes through libdecor from the start,
    // which asks the compositor to draw it where it can (KDE with its Breeze
    // decoration) and draws it itself where not. Left to choose, SDL 2.32
    // asks the compositor first, and where the compositor answers that the
    // window must draw its own frame (KWin without a decoration), it switches
    // to libdecor in the middle of showing the window and never returns from
    // showing it. Read when the video system starts.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_PREFER_LIBDECOR, "1");
    skip_unreachable_wayland();
    // SDL3 fails here where SDL2 falls back to a windowless driver.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) no_display(SDL_GetError());
    refuse_windowless_driver();
    // X11 has a shared-memory framebuffer of its own: copying a few small
    // rectangles there costs far less than a GL texture upload and present
    // every frame. Other drivers (Wayland) have none; SDL then shows the
    // window's pixels through its renderer. Read at the first window surface.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!TTF_WasInit()) TTF_Init();
}

// A driver without a framebuffer of its own (Wayland) shows the window's
// pixels through SDL's renderer, which needs OpenGL ES over EGL. Without a
// working EGL some SDL versions crash when the window surface is asked for
// (2.32) rather than fail, so EGL is tried before any window exists.
static void refuse_undrawable_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return;
    for (const char* own_framebuffer : {"x11", "dummy", "offscreen"}) {
        if (std::strcmp(driver, own_framebuffer) == 0) return;
    }
    if (SDL_GL_LoadLibrary(nullptr) == 0) return;
    std::fprintf(stderr, "glomix: cannot draw into the window on this display (%s): %s\n", driver,
                 SDL_GetError());
    std::exit(1);
}

void make_window(int w, int h) {
    Window& win = the_window();
    refuse_undrawable_driver();
    fit_in_room(win, w, h);
    const Place place = first_place(w, h);
    // On a HiDPI output (Wayland at scale 2) the window's pixels are the
    // output's: the game draws at that size, with the same layout.
    win.sdl.reset(SDL_CreateWindow(gbk_to_utf8(win.caption).c_str(), place.x, place.y, w, h,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI));
    if (place.x != SDL_WINDOWPOS_UNDEFINED) win.asked_place = place;
    if (!win.sdl) {
        std::fprintf(stderr, "glomix: cannot open the window on this display (%s): %s\n",
                     SDL_GetCurrentVideoDriver(), SDL_GetError());
        std::exit(1);
    }
    // A window whose pixels the kit cannot reach would run the game unseen.
    if (!SDL_GetWindowSurface(win.sdl.get())) {
        std::fprintf(stderr, "glomix: cannot draw into the window on this display (%s): %s\n",
                     SDL_GetCurrentVideoDriver(), SDL_GetError());
        std::exit(1);
    }
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(win.sdl.get(), &pw, &ph);
    win.pixels_per_unit = pw >= 2 * w ? pw / w : 1;
    const char* driver = SDL_GetCurrentVideoDriver();
    win.x11 = driver && std::strcmp(driver, "x11") == 0;
    SDL_StartTextInput();
}

void undo_maximize() {
    Window& win = the_window();
    if (!win.sdl || win.w <= 0) return;
    SDL_RestoreWindow(win.sdl.get());
    SDL_SetWindowSize(win.sdl.get(), win.w, win.h);
}

void size_window(int w, int h) {
    Window& win = the_window();
    // Measured again once the window exists: its output's scale is known then.
    fit_in_room(win, w, h);
    // Told its own size again, SDL would still throw the window's pixel
    // buffer away and make a new one.
    int old_w = 0, old_h = 0;
    SDL_GetWindowSize(win.sdl.get(), &old_w, &old_h);
    const bool resized = old_w != w || old_h != h;
    if (resized) resize_in_place(win.sdl.get(), w, h);
    const int scale = pixels_per_unit();
    resize_surface(w * scale, h * scale);
    drop_queued_input();
    win.w = w;
    win.h = h;
    const bool was_shown = (SDL_GetWindowFlags(win.sdl.get()) & SDL_WINDOW_SHOWN) != 0;
    SDL_ShowWindow(win.sdl.get());
    if (!was_shown) {
        if (win.asked_place) keep_frame_in_area(win.sdl.get(), *win.asked_place);
        win.asked_place.reset();
        note_own_show();
    } else if (resized) {
        note_window_resized(old_w, old_h);
    }
}

void close_window() {
    Window& win = the_window();
    win.sdl.reset();
    win.x11 = false;
    win.w = win.h = 0;
    win.pixels_per_unit = 1;
}

}  // namespace kit

void gfx_window_size(int& w, int& h) {
    const kit::Window& win = kit::the_window();
    w = win.w;
    h = win.h;
}

void gfx_window_room(int& w, int& h) { kit::room_for(kit::the_window(), w, h); }

void gfx_hide_window() {
    kit::Window& win = kit::the_window();
    if (!win.sdl) return;
    SDL_HideWindow(win.sdl.get());
}

void gfx_set_caption(const std::string& text) {
    kit::Window& win = kit::the_window();
    if (win.caption == text) return;
    win.caption = text;
    if (win.sdl) SDL_SetWindowTitle(win.sdl.get(), kit::gbk_to_utf8(text).c_str());
}
