// The kit's window and SDL's video system under it.
#include "platform/kit_window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/kit.h"
#include "platform/kit_input.h"
#include "platform/kit_start.h"
#include "platform/kit_surface.h"
#include "platform/kit_text.h"

namespace kit {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

struct Window {
    std::unique_ptr<SDL_Window, WindowDeleter> sdl;
    std::string caption;  // as the game passed it (8-bit GBK)
    bool shown = false;   // the kit showed it and has not hidden it since
    bool x11 = false;
};

// Never destroyed: the process may end (the close box, a missing display)
// while the worker still makes something for the window.
Window& the_window() {
    static Window& w = *new Window;
    return w;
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

}  // namespace

SDL_Window* window() { return the_window().sdl.get(); }

bool on_x11() { return the_window().x11; }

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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "glomix: cannot start the video system: %s\n", SDL_GetError());
        std::exit(1);
    }
    refuse_windowless_driver();
    if (!TTF_WasInit()) TTF_Init();
}

void make_window(int w, int h) {
    Window& win = the_window();
    win.sdl.reset(SDL_CreateWindow(gbk_to_utf8(win.caption).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                   SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_HIDDEN));
    if (!win.sdl) {
        std::fprintf(stderr, "glomix: cannot open the window: %s\n", SDL_GetError());
        std::exit(1);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    win.x11 = driver && std::strcmp(driver, "x11") == 0;
    SDL_StartTextInput();
}

void close_window() {
    Window& win = the_window();
    win.sdl.reset();
    win.shown = false;
    win.x11 = false;
}

}  // namespace kit

void gfx_open_window(int w, int h) {
    kit::Window& win = kit::the_window();
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!win.sdl) {
        kit::open_first_window(w, h);
    } else {
        // Told its own size again, SDL would still throw the window's pixel
        // buffer away and make a new one.
        int old_w = 0, old_h = 0;
        SDL_GetWindowSize(win.sdl.get(), &old_w, &old_h);
        if (old_w != w || old_h != h) SDL_SetWindowSize(win.sdl.get(), w, h);
    }
    kit::resize_surface(w, h);
    kit::drop_queued_input();
    const bool was_shown = (SDL_GetWindowFlags(win.sdl.get()) & SDL_WINDOW_SHOWN) != 0;
    SDL_ShowWindow(win.sdl.get());
    win.shown = true;
    if (!was_shown) kit::note_own_show();
}

bool gfx_window_shown_at(int w, int h) {
    const kit::Window& win = kit::the_window();
    if (!win.sdl || !win.shown || !(SDL_GetWindowFlags(win.sdl.get()) & SDL_WINDOW_SHOWN)) return false;
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(win.sdl.get(), &now_w, &now_h);
    return now_w == std::max(w, 1) && now_h == std::max(h, 1);
}

void gfx_hide_window() {
    kit::Window& win = kit::the_window();
    if (!win.sdl) return;
    SDL_HideWindow(win.sdl.get());
    win.shown = false;
}

void gfx_set_caption(const std::string& text) {
    kit::Window& win = kit::the_window();
    if (win.caption == text) return;
    win.caption = text;
    if (win.sdl) SDL_SetWindowTitle(win.sdl.get(), kit::gbk_to_utf8(text).c_str());
}
