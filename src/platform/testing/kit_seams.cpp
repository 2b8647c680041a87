// The kit's test seams: the virtual clock, scripts run after paced frames or by
// a read that would wait, the idle limit, a placed pointer, and read-back of
// the window, the drawing surface and the font. Each seam that a test turns on
// swaps entries of the kit's hooks; turned off, the real ones are back.
#include <SDL.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_hooks.h"
#include "platform/kit_image.h"
#include "platform/kit_input.h"
#include "platform/kit_pacing.h"
#include "platform/kit_surface.h"
#include "platform/kit_text.h"
#include "platform/kit_window.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/seams.h"

namespace {

constexpr std::int64_t ms = 1'000'000;  // nanoseconds

struct Seams {
    bool virtual_clock = false;
    std::int64_t virtual_now = 0;
    std::vector<std::pair<std::int64_t, std::function<void()>>> scripts;  // (frame, action)
    // Frames paced, and scripts run by reads that would wait, since input was
    // last injected (virtual clock only).
    long idle_frames = 0;
    long idle_limit = 200000;
    std::int64_t frames_shown = 0;
    std::int64_t pixels_shown = 0;
    bool pointer_placed = false;
    bool pointer_untold = false;       // the window system does not say where it is
    int pointer_x = 0, pointer_y = 0;  // window pixels
    bool screen_set = false;           // a usable area of the test's own
    int screen_x = 0, screen_y = 0, screen_w = 0, screen_h = 0;
};

Seams& seams() {
    static Seams s;
    return s;
}

[[noreturn]] void input_script_ran_dry() {
    std::fprintf(stderr, "input script ran dry\n");
    std::abort();
}

void note_idle() {
    Seams& t = seams();
    if (t.virtual_clock && ++t.idle_frames >= t.idle_limit) input_script_ran_dry();
}

// Runs the scripts whose frame has come, in the order they were given.
void run_due_scripts() {
    auto& scripts = seams().scripts;
    const std::int64_t frame = seams().frames_shown;
    for (std::size_t i = 0; i < scripts.size();) {
        if (scripts[i].first <= frame) {
            auto action = std::move(scripts[i].second);
            scripts.erase(scripts.begin() + static_cast<std::ptrdiff_t>(i));
            action();
        } else {
            ++i;
        }
    }
}

// The earliest script, run at once; false when none is left.
bool run_next_script() {
    auto& scripts = seams().scripts;
    if (scripts.empty()) return false;
    auto first = std::min_element(scripts.begin(), scripts.end(),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    auto action = std::move(first->second);
    scripts.erase(first);
    action();
    note_idle();
    return true;
}

// ---- the hooks' test side

std::int64_t virtual_now_ns() { return seams().virtual_now; }

void virtual_sleep_until(std::int64_t when) {
    Seams& t = seams();
    t.virtual_now = std::max(t.virtual_now, when);
}

// Injected events are taken in at once: they arrive as the clock reads now.
std::int64_t no_age(std::uint32_t) { return 0; }

// A read would wait for the player: the next script stands in for him, and
// with none left the test can never go on.
void scripted_input() {
    if (!run_next_script()) input_script_ran_dry();
}

void after_frame() {
    ++seams().frames_shown;
    if (!seams().scripts.empty()) run_due_scripts();
    note_idle();
}

void count_shown(int, int, int w, int h) { seams().pixels_shown += static_cast<std::int64_t>(w) * h; }

PointerPlace placed_pointer(int& x, int& y) {
    const Seams& t = seams();
    if (!t.pointer_placed) return real_kit_hooks.pointer_on_screen(x, y);
    if (t.pointer_untold) return PointerPlace::untold;
    int wx = 0, wy = 0;
    if (kit::window()) SDL_GetWindowPosition(kit::window(), &wx, &wy);
    x = wx + t.pointer_x;
    y = wy + t.pointer_y;
    return PointerPlace::on_screen;
}

bool test_screen(int& x, int& y, int& w, int& h) {
    const Seams& t = seams();
    if (!t.screen_set) return real_kit_hooks.usable_area(x, y, w, h);
    x = t.screen_x;
    y = t.screen_y;
    w = t.screen_w;
    h = t.screen_h;
    return true;
}

// The observers cost nothing while no script, clock or pointer is set.
void install_observers() {
    kit_hooks.frame_done = after_frame;
    kit_hooks.box_shown = count_shown;
    kit_hooks.pointer_on_screen = placed_pointer;
    kit_hooks.usable_area = test_screen;
}

std::string utf8_to_gbk(const std::string& utf8) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return utf8;
    }
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    const bool whole = iconv(converter, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!whole) return "(not GBK) " + utf8;
    out.resize(out.size() - room);
    return out;
}

}  // namespace

namespace kit_test {

void use_virtual_clock(bool on) {
    Seams& t = seams();
    if (on && !t.virtual_clock) t.virtual_now = 0;
    t.virtual_clock = on;
    kit::pacing().scheduled = false;
    kit_hooks.now_ns = on ? virtual_now_ns : real_kit_hooks.now_ns;
    kit_hooks.sleep_until = on ? virtual_sleep_until : real_kit_hooks.sleep_until;
    kit_hooks.event_age_ns = on ? no_age : real_kit_hooks.event_age_ns;
    kit_hooks.await_input = on ? scripted_input : real_kit_hooks.await_input;
    install_observers();
}

std::int64_t now_ms() { return kit::now_ns() / ms; }

void advance_clock(int ms_later) {
    Seams& t = seams();
    if (t.virtual_clock && ms_later > 0) t.virtual_now += static_cast<std::int64_t>(ms_later) * ms;
}

void set_idle_limit(long frames) {
    seams().idle_limit = frames > 0 ? frames : 1;
    install_observers();
}

void after_frames(long frames, std::function<void()> script) {
    seams().scripts.emplace_back(seams().frames_shown + std::max(frames, 1L), std::move(script));
    install_observers();
}

void rest_pointer(int x, int y) {
    Seams& t = seams();
    t.pointer_placed = true;
    t.pointer_untold = false;
    t.pointer_x = x;
    t.pointer_y = y;
    install_observers();
}

void set_usable_area(int x, int y, int w, int h) {
    Seams& t = seams();
    t.screen_set = true;
    t.screen_x = x;
    t.screen_y = y;
    t.screen_w = w;
    t.screen_h = h;
    install_observers();
}

void pointer_untold() {
    Seams& t = seams();
    t.pointer_placed = true;
    t.pointer_untold = true;
    install_observers();
}

void seed_random(std::uint32_t seed) { kit::random_state().generator.seed(seed); }

void reset() {
    detach_every_pad();
    kit::drop_queued_input();
    kit::Pacing& p = kit::pacing();
    p.scheduled = false;
    p.span_started = false;
    p.span_frames = 0;
    p.rate = 0;
    kit::input().appearance = {};
    kit::input().growth = {};
    Seams& t = seams();
    t.frames_shown = 0;
    t.pixels_shown = 0;
    t.scripts.clear();
    t.idle_frames = 0;
    t.pointer_placed = false;
    t.pointer_untold = false;
    t.screen_set = false;
    install_observers();
}

// ---- read-back

int pixel(int x, int y) {
    const SDL_Surface* surface = kit::drawing_surface();
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return -1;
    return static_cast<int>(kit::row(surface, y)[x] & 0xFFFFFF);
}

bool save_png(const std::string& path) {
    const SDL_Surface* surface = kit::drawing_surface();
    return surface && kit::encode_png(path, surface);
}

int surface_width() { return gfx_surface_width(); }
int surface_height() { return gfx_surface_height(); }

int window_width() {
    int w = 0, h = 0;
    if (kit::window()) SDL_GetWindowSize(kit::window(), &w, &h);
    return w;
}

int window_height() {
    int w = 0, h = 0;
    if (kit::window()) SDL_GetWindowSize(kit::window(), &w, &h);
    return h;
}

// What the window system was told, not the kit's own copy of it.
std::string caption() {
    SDL_Window* window = kit::window();
    return window ? utf8_to_gbk(SDL_GetWindowTitle(window)) : std::string{};
}

bool window_shown() {
    return kit::window() && (SDL_GetWindowFlags(kit::window()) & SDL_WINDOW_SHOWN) != 0;
}

std::string font_name() {
    TTF_Font* font = kit::text_font();
    if (!font) return {};
    const char* family = TTF_FontFaceFamilyName(font);
    const char* style = TTF_FontFaceStyleName(font);
    return std::string(family ? family : "") + " " + (style ? style : "");
}
int font_height() { return gfx_text_height(""); }

std::int64_t shown_pixels() { return seams().pixels_shown; }
std::int64_t frames_shown() { return seams().frames_shown; }

void input_injected() { seams().idle_frames = 0; }

void take_in_text(SDL_Event ev) {
    ev.common.timestamp = SDL_GetTicks();
    kit::pump_events();
    kit::translate_event(ev);
    input_injected();
}

}  // namespace kit_test
