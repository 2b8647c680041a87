// Keyboard and mouse: SDL events translated into the game's key codes and mouse
// messages, and their queues.
#include "platform/kit_input.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/kit.h"
#include "platform/kit_gamepad.h"
#include "platform/kit_hooks.h"
#include "platform/kit_pacing.h"
#include "platform/kit_surface.h"
#include "platform/kit_typed_text.h"
#include "platform/kit_window.h"
#include "platform/x11/x11.h"

namespace kit {

namespace {

constexpr int vk_base = 256;  // navigation and function keys: 256 + virtual-key code

// The close box: the game ends at once, with exit code 0, whatever screen is
// in front; nothing is saved. The one place that ends the game for it.
[[noreturn]] void end_at_close_box() { std::_Exit(0); }

// Keys that type nothing, with the code they deliver.
constexpr KeyName key_codes[] = {
    {SDLK_BACKSPACE, key_backspace},
    {SDLK_TAB, key_tab},
    {SDLK_RETURN, key_enter},
    {SDLK_KP_ENTER, key_enter},
    {SDLK_RETURN2, key_enter},
    {SDLK_ESCAPE, key_escape},
    {SDLK_PAGEUP, vk_base + 0x21},
    {SDLK_PAGEDOWN, vk_base + 0x22},
    {SDLK_END, vk_base + 0x23},
    {SDLK_HOME, vk_base + 0x24},
    {SDLK_LEFT, vk_base + 0x25},
    {SDLK_UP, vk_base + 0x26},
    {SDLK_RIGHT, vk_base + 0x27},
    {SDLK_DOWN, vk_base + 0x28},
    {SDLK_SELECT, vk_base + 0x29},
    {SDLK_EXECUTE, vk_base + 0x2B},
    {SDLK_PRINTSCREEN, vk_base + 0x2C},
    {SDLK_INSERT, vk_base + 0x2D},
    {SDLK_DELETE, vk_base + 0x2E},
    {SDLK_HELP, vk_base + 0x2F},
    {SDLK_F1, vk_base + 0x70},
    {SDLK_F2, vk_base + 0x71},
    {SDLK_F3, vk_base + 0x72},
    {SDLK_F4, vk_base + 0x73},
    {SDLK_F5, vk_base + 0x74},
    {SDLK_F6, vk_base + 0x75},
    {SDLK_F7, vk_base + 0x76},
    {SDLK_F8, vk_base + 0x77},
    {SDLK_F9, vk_base + 0x78},
    {SDLK_F10, vk_base + 0x79},
    {SDLK_F11, vk_base + 0x7A},
    {SDLK_F12, vk_base + 0x7B},
    {SDLK_F13, vk_base + 0x7C},
    {SDLK_F14, vk_base + 0x7D},
    {SDLK_F15, vk_base + 0x7E},
    {SDLK_F16, vk_base + 0x7F},
    // Other keys above virtual-key code 32 that type nothing give the code itself,
    // but only codes above 126: a code in 32..126 would read as a typed character.
    // So the Super keys (0x5B, 0x5C), Menu (0x5D) and Sleep (0x5F) give nothing,
    // like Shift and Control.
    {SDLK_F17, 0x80},
    {SDLK_F18, 0x81},
    {SDLK_F19, 0x82},
    {SDLK_F20, 0x83},
    {SDLK_F21, 0x84},
    {SDLK_F22, 0x85},
    {SDLK_F23, 0x86},
    {SDLK_F24, 0x87},
    {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91},
    {SDLK_AC_BACK, 0xA6},
    {SDLK_AC_FORWARD, 0xA7},
    {SDLK_AC_REFRESH, 0xA8},
    {SDLK_AC_STOP, 0xA9},
    {SDLK_AC_SEARCH, 0xAA},
    {SDLK_AC_BOOKMARKS, 0xAB},
    {SDLK_AC_HOME, 0xAC},
    {SDLK_AUDIOMUTE, 0xAD},
    {SDLK_MUTE, 0xAD},  // what X11 and Wayland keyboards report for Mute
    {SDLK_VOLUMEDOWN, 0xAE},
    {SDLK_VOLUMEUP, 0xAF},
    {SDLK_AUDIONEXT, 0xB0},
    {SDLK_AUDIOPREV, 0xB1},
    {SDLK_AUDIOSTOP, 0xB2},
    {SDLK_AUDIOPLAY, 0xB3},
    {SDLK_MAIL, 0xB4},
    {SDLK_MEDIASELECT, 0xB5},
    {SDLK_CALCULATOR, 0xB7},
};

// With Num Lock off the keypad is a second set of navigation keys.
constexpr KeyName keypad_navigation[] = {
    {SDLK_KP_9, vk_base + 0x21}, {SDLK_KP_3, vk_base + 0x22}, {SDLK_KP_1, vk_base + 0x23},
    {SDLK_KP_7, vk_base + 0x24}, {SDLK_KP_4, vk_base + 0x25}, {SDLK_KP_8, vk_base + 0x26},
    {SDLK_KP_6, vk_base + 0x27}, {SDLK_KP_2, vk_base + 0x28}, {SDLK_KP_0, vk_base + 0x2D},
    {SDLK_KP_PERIOD, vk_base + 0x2E},
};

int code_of_key(const SDL_Keysym& key) {
    if (!(key.mod & KMOD_NUM)) {
        for (const KeyName& k : keypad_navigation) {
            if (k.sym == key.sym) return k.code;
        }
    }
    for (const KeyName& k : key_codes) {
        if (k.sym == key.sym) return k.code;
    }
    return 0;  // types a character (delivered by text input) or gives nothing
}

int modifier_bits(Uint16 mod) {
    int bits = 0;
    if (mod & KMOD_SHIFT) bits |= mod_shift;
    if (mod & KMOD_CTRL) bits |= mod_control;
    return bits;
}

// Event time on the kit clock: how long ago SDL stamped it, taken from now.
std::int64_t arrival_time(Uint32 timestamp) { return now_ns() - kit_hooks.event_age_ns(timestamp); }


void queue_mouse(int kind, int buttons, int wheel) {
    Input& s = input();
    MouseMessage m;
    m.x = static_cast<std::int16_t>(s.pointer_x);
    m.y = static_cast<std::int16_t>(s.pointer_y);
    m.kind = kind;
    m.buttons = buttons | s.held_modifiers;
    m.wheel = wheel;
    s.mice.push_back(m);
}

int button_bit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return button_left;
        case SDL_BUTTON_RIGHT: return button_right;
        case SDL_BUTTON_MIDDLE: return button_middle;
        default: return 0;
    }
}

// Where SDL reports the pointer (window units), in the drawing surface's
// pixels: the units times the pixels a unit has on a HiDPI output.
void note_pointer(int x, int y) {
    const int scale = pixels_per_unit();
    input().pointer_x = x * scale;
    input().pointer_y = y * scale;
}

// The next pointer event is not the report of a resting pointer.
void stop_watching_pointer() {
    input().appearance.watching = false;
    input().growth.watching = false;
}

// Notes where the pointer rests as the window appears (shown by the kit or by
// the desktop), so the window system's report of it is not taken for a move.
void note_window_appeared() {
    Input& s = input();
    s.appearance = {};
    if (!window()) return;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(window(), &wx, &wy);
    SDL_GetWindowSize(window(), &ww, &wh);
    int x = 0, y = 0;
    switch (kit_hooks.pointer_on_screen(x, y)) {
        case PointerPlace::elsewhere: return;
        case PointerPlace::untold:
            // Only the report of the pointer entering will say where it is:
            // the first such report is taken for the resting pointer's.
            s.appearance.watching = true;
            s.appearance.anywhere = true;
            return;
        case PointerPlace::on_screen: break;
    }
    s.appearance.watching = x >= wx && x < wx + ww && y >= wy && y < wy + wh;
    s.appearance.x = x;
    s.appearance.y = y;
}

void translate_window_event(const SDL_WindowEvent& w) {
    Input& s = input();
    switch (w.event) {
        case SDL_WINDOWEVENT_SHOWN:
            // The kit noted its own shows as it made them; any other show is
            // the desktop's (the window restored, its workspace back in view).
            if (s.own_shows > 0) {
                --s.own_shows;
            } else {
                note_window_appeared();
            }
            show_all_next();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: show_all_next(); break;
        case SDL_WINDOWEVENT_ENTER:
            if (s.appearance.watching) s.appearance.entered = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: s.held_modifiers = 0; break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            undo_maximize();
            show_all_next();
            break;
        default: break;
    }
}

// Whether a motion event only reports where the pointer already rested when
// the window appeared under it. The window system then reports the pointer
// entering and a motion to its place, with no distance moved; a pointer that
// really comes in from outside reports the same, but at another place than
// where it rested, and a pointer moved inside the window reports a distance.
// Only the first pointer event after the window appeared can be that report.
// After a size step, a first report in the ground the step added is.
bool reports_resting_pointer(const SDL_MouseMotionEvent& m) {
    Input& s = input();
    const Input::Appearance a = s.appearance;
    const Input::Growth g = s.growth;
    stop_watching_pointer();
    if (g.watching && (m.x >= g.old_w || m.y >= g.old_h)) return true;
    if (!a.watching || !a.entered || m.xrel != 0 || m.yrel != 0) return false;
    if (a.anywhere) return true;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window(), &wx, &wy);
    return wx + m.x == a.x && wy + m.y == a.y;
}

bool is_close_request(const SDL_Event& ev) {
    return ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE);
}

// Before SDL takes in the window system's queue: on X11 a queue far longer than
// any player makes is cut, and a close request in it ends the game at once.
void cut_backlog() {
    if (on_x11() && x11::cut_window_backlog(window())) end_at_close_box();
}

// Events SDL queues between two looks at the backlog while it reads.
constexpr unsigned look_every = 64;
SDL_threadID window_thread = 0;

// Called by SDL for every event it queues, on the thread that queues it.
int watch_queued_event(void*, SDL_Event* event) {
    if (is_close_request(*event)) end_at_close_box();
    static unsigned since_look = 0;
    if (SDL_ThreadID() == window_thread && ++since_look >= look_every) {
        since_look = 0;
        cut_backlog();
    }
    return 1;
}

}  // namespace

Input& input() {
    static Input i;
    return i;
}

void watch_queued_events() {
    if (!on_x11()) return;
    window_thread = SDL_ThreadID();
    SDL_DelEventWatch(watch_queued_event, nullptr);
    SDL_AddEventWatch(watch_queued_event, nullptr);
}

void queue_key(int code, std::uint32_t timestamp) { input().keys.push_back({code, arrival_time(timestamp)}); }

const std::span<const KeyName> keys_without_text{key_codes};

std::int64_t sdl_event_age_ns(std::uint32_t timestamp) {
    const Uint32 ticks = SDL_GetTicks();
    const std::int64_t age_ms = ticks >= timestamp ? static_cast<std::int64_t>(ticks - timestamp) : 0;
    return age_ms * 1'000'000;
}

void wait_for_window_system() {
    cut_backlog();
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, 10)) translate_event(ev);
}

PointerPlace pointer_on_screen(int& x, int& y) {
    // SDL's own answer comes from the raw device motions it has taken in, and
    // misses a pointer that was placed rather than moved: X11 is asked itself.
    // Elsewhere SDL has no answer of its own (on Wayland a client learns where
    // the pointer is only as it enters one of its windows).
    if (!on_x11()) return PointerPlace::untold;
    return x11::pointer_on_screen(window(), x, y) ? PointerPlace::on_screen : PointerPlace::elsewhere;
}

void note_own_show() {
    ++input().own_shows;
    // Asked now, as the window appears, rather than when the show is
    // reported: by then the player may have moved the pointer.
    note_window_appeared();
}

void note_window_resized(int old_w, int old_h) {
    note_window_appeared();
    input().growth = {true, old_w, old_h};
}

void translate_event(const SDL_Event& ev) {
    if (is_close_request(ev)) end_at_close_box();
    Input& s = input();
    switch (ev.type) {
        case SDL_WINDOWEVENT: translate_window_event(ev.window); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION: translate_gamepad_event(ev); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            s.held_modifiers = modifier_bits(ev.key.keysym.mod);
            if (ev.type == SDL_KEYDOWN) {
                int code = code_of_key(ev.key.keysym);
                if (code != 0) queue_key(code, ev.key.timestamp);
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (int code : typed_text_keys(ev.text.text)) queue_key(code, ev.text.timestamp);
            break;
        case SDL_TEXTEDITING: note_composition(ev.edit.text); break;
        case SDL_MOUSEMOTION: {
            const bool resting = reports_resting_pointer(ev.motion);
            note_pointer(ev.motion.x, ev.motion.y);
            if (!resting) queue_mouse(mouse_move, 0, 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            stop_watching_pointer();
            note_pointer(ev.button.x, ev.button.y);
            int bit = button_bit(ev.button.button);
            int kind = bit == 0 ? mouse_move : (ev.type == SDL_MOUSEBUTTONDOWN ? mouse_press : mouse_release);
            queue_mouse(kind, bit, 0);
            break;
        }
        case SDL_MOUSEWHEEL: {
            stop_watching_pointer();
            note_pointer(ev.wheel.mouseX, ev.wheel.mouseY);
            int notches = ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) {
                queue_mouse(mouse_move, 0, 0);  // a sideways turn is some other mouse event
            } else {
                queue_mouse(mouse_wheel, 0, notches * 120);
            }
            break;
        }
        default: break;
    }
}

// Asks the window system once, then takes every queued event without asking
// again (each SDL_PollEvent would ask the X server anew).
void pump_events() {
    Input& s = input();
    if (!window()) return;
    cut_backlog();
    SDL_PumpEvents();
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        translate_event(ev);
    }
    s.events_fresh = true;
}

void drop_queued_input() {
    Input& s = input();
    if (window()) {
        cut_backlog();
        SDL_PumpEvents();
        // The close box still counts: look for it before throwing input away.
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) end_at_close_box();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
        forget_gamepad_presses();
    }
    s.keys.clear();
    s.key_promised = false;
    s.mice.clear();
    s.events_fresh = false;
    note_composition("");
}

void forget_input() {
    drop_queued_input();
    input() = {};
}

}  // namespace kit

namespace {

// A key that has waited a second or more is stale: it is dropped unread, by
// the look for a pending key and by a read alike. A key reported pending is
// the one the read that follows returns, even when it turns a second old in
// between: so a screen that saw a key pending never waits in the read.
void drop_stale_keys() {
    auto& keys = kit::input().keys;
    const std::int64_t now = kit::now_ns();
    while (!keys.empty() && now - keys.front().arrival_ns >= 1'000'000'000) keys.pop_front();
}

// Waits until the queue has something. Only input is taken in: what was
// drawn is shown by the frame (gfx_pace_frame) before a screen reads.
template <typename Queue>
void wait_until_queued(Queue& queue) {
    kit::pump_events();
    while (queue.empty()) {
        kit_hooks.await_input();
        kit::pump_events();
    }
}

}  // namespace

// The idle loop asks for pending input twice a frame and paces once; the
// window system is asked once per frame, by the pacing, and once after every
// input read, so idling costs one round of event handling per frame.
int gfx_key_pending() {
    kit::Input& s = kit::input();
    if (!s.events_fresh) kit::pump_events();
    drop_stale_keys();
    s.key_promised = !s.keys.empty();
    return s.key_promised ? 1 : 0;
}

int gfx_mouse_pending() {
    if (!kit::input().events_fresh) kit::pump_events();
    return kit::input().mice.empty() ? 0 : 1;
}

int gfx_read_key() {
    kit::Input& s = kit::input();
    kit::pump_events();
    if (!s.key_promised) drop_stale_keys();  // stale when the read begins
    s.key_promised = false;
    wait_until_queued(s.keys);
    int code = s.keys.front().code;
    s.keys.pop_front();
    s.events_fresh = false;
    return code;
}

MouseMessage gfx_read_mouse() {
    kit::Input& s = kit::input();
    wait_until_queued(s.mice);
    MouseMessage m = s.mice.front();
    s.mice.pop_front();
    s.events_fresh = false;
    return m;
}
