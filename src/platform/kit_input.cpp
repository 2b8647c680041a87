// Keyboard and mouse: SDL events translated into the game's key codes and mouse
// messages, their queues, and the injected input of the test seams (pushed as
// real SDL events so the same translation runs).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/kit_internal.h"
#include "platform/kit.h"
#include "platform/kit_test.h"

namespace kit {

namespace {

constexpr int vk_base = 256;  // navigation and function keys: 256 + virtual-key code

struct KeyName {
    SDL_Keycode sym;
    int code;
};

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
std::int64_t arrival_time(Uint32 timestamp) {
    std::int64_t now = now_ns();
    if (virtual_clock()) return now;
    Uint32 ticks = SDL_GetTicks();
    std::int64_t age_ms = ticks >= timestamp ? static_cast<std::int64_t>(ticks - timestamp) : 0;
    return now - age_ms * 1'000'000;
}

void queue_key(int code, Uint32 timestamp) { state().keys.push_back({code, arrival_time(timestamp)}); }

void queue_mouse(int kind, int buttons, int wheel) {
    State& s = state();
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

void translate_window_event(const SDL_WindowEvent& w) {
    State& s = state();
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE: std::_Exit(0);
        case SDL_WINDOWEVENT_SHOWN:
            // The kit noted its own shows as it made them; any other show is
            // the desktop's (the window restored, its workspace back in view).
            if (s.own_shows > 0) {
                --s.own_shows;
            } else {
                note_window_appeared();
            }
            s.show_everything = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: s.show_everything = true; break;
        case SDL_WINDOWEVENT_ENTER:
            if (s.appearance.watching) s.appearance.entered = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: s.held_modifiers = 0; break;
        default: break;
    }
}

// Whether a motion event only reports where the pointer already rested when
// the window appeared under it. The window system then reports the pointer
// entering and a motion to its place, with no distance moved; a pointer that
// really comes in from outside reports the same, but at another place than
// where it rested, and a pointer moved inside the window reports a distance.
// Only the first pointer event after the window appeared can be that report.
bool reports_resting_pointer(const SDL_MouseMotionEvent& m) {
    State& s = state();
    const State::Appearance a = s.appearance;
    s.appearance.watching = false;
    if (!a.watching || !a.entered || m.xrel != 0 || m.yrel != 0) return false;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(s.window, &wx, &wy);
    return wx + m.x == a.x && wy + m.y == a.y;
}

}  // namespace

void note_window_appeared() {
    State& s = state();
    s.appearance = {};
    if (!s.window) return;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(s.window, &wx, &wy);
    SDL_GetWindowSize(s.window, &ww, &wh);
    int x = 0, y = 0;
    if (s.pointer_set_by_test) {
        x = wx + s.test_pointer_x;
        y = wy + s.test_pointer_y;
    } else if (!pointer_on_screen(x, y)) {
        return;
    }
    s.appearance.watching = x >= wx && x < wx + ww && y >= wy && y < wy + wh;
    s.appearance.x = x;
    s.appearance.y = y;
}

void translate_event(const SDL_Event& ev) {
    State& s = state();
    switch (ev.type) {
        case SDL_QUIT: std::_Exit(0);
        case SDL_WINDOWEVENT: translate_window_event(ev.window); break;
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
            for (const char* c = ev.text.text; *c; ++c) {
                unsigned char ch = static_cast<unsigned char>(*c);
                if (ch >= 32 && ch <= 126) queue_key(ch, ev.text.timestamp);
            }
            break;
        case SDL_MOUSEMOTION: {
            const bool resting = reports_resting_pointer(ev.motion);
            s.pointer_x = ev.motion.x;
            s.pointer_y = ev.motion.y;
            if (!resting) queue_mouse(mouse_move, 0, 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            s.appearance.watching = false;
            s.pointer_x = ev.button.x;
            s.pointer_y = ev.button.y;
            int bit = button_bit(ev.button.button);
            int kind = bit == 0 ? mouse_move : (ev.type == SDL_MOUSEBUTTONDOWN ? mouse_press : mouse_release);
            queue_mouse(kind, bit, 0);
            break;
        }
        case SDL_MOUSEWHEEL: {
            s.appearance.watching = false;
            s.pointer_x = ev.wheel.mouseX;
            s.pointer_y = ev.wheel.mouseY;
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
    State& s = state();
    if (!s.window) return;
    SDL_PumpEvents();
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        translate_event(ev);
    }
    s.events_fresh = true;
}

void drop_queued_input() {
    State& s = state();
    if (s.window) {
        SDL_PumpEvents();
        // The close box still counts: look for it before throwing input away.
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) std::_Exit(0);
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    }
    s.keys.clear();
    s.key_promised = false;
    s.mice.clear();
    s.events_fresh = false;
}

}  // namespace kit

using kit::state;

namespace {

// A key that has waited a second or more is stale: it is dropped unread, by
// the look for a pending key and by a read alike. A key reported pending is
// the one the read that follows returns, even when it turns a second old in
// between: so a screen that saw a key pending never waits in the read.
void drop_stale_keys() {
    auto& keys = state().keys;
    const std::int64_t now = kit::now_ns();
    while (!keys.empty() && now - keys.front().arrival_ns >= 1'000'000'000) keys.pop_front();
}

// Waits (showing what was drawn) until the queue has something.
template <typename Queue>
void wait_for(Queue& queue) {
    kit::pump_events();
    while (queue.empty()) {
        kit::show_changes();
        if (kit::virtual_clock()) {
            if (!kit::run_next_script()) kit::input_script_ran_dry();
            kit::pump_events();
            continue;
        }
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 10)) kit::translate_event(ev);
        kit::pump_events();
    }
}

}  // namespace

// The idle loop asks for pending input twice a frame and paces once; the
// window system is asked once per frame, by the pacing, and once after every
// input read, so idling costs one round of event handling per frame.
int gfx_key_pending() {
    kit::State& s = state();
    if (!s.events_fresh) kit::pump_events();
    drop_stale_keys();
    s.key_promised = !s.keys.empty();
    return s.key_promised ? 1 : 0;
}

int gfx_mouse_pending() {
    if (!state().events_fresh) kit::pump_events();
    return state().mice.empty() ? 0 : 1;
}

int gfx_read_key() {
    kit::State& s = state();
    kit::pump_events();
    if (!s.key_promised) drop_stale_keys();  // stale when the read begins
    s.key_promised = false;
    wait_for(s.keys);
    int code = s.keys.front().code;
    s.keys.pop_front();
    s.events_fresh = false;
    kit::note_input_read();
    return code;
}

MouseMessage gfx_read_mouse() {
    kit::State& s = state();
    wait_for(s.mice);
    MouseMessage m = s.mice.front();
    s.mice.pop_front();
    s.events_fresh = false;
    kit::note_input_read();
    return m;
}

namespace kit_test {

namespace {

void push(SDL_Event ev) {
    kit::ensure_video();
    ev.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&ev);
    kit::state().events_fresh = false;  // the next look for input takes it in
}

SDL_Window* window_id_source() { return state().window; }

Uint32 window_id() { return window_id_source() ? SDL_GetWindowID(window_id_source()) : 0; }

Uint16 held_mod() {
    Uint16 mod = KMOD_NUM;
    if (state().held_modifiers & mod_shift) mod |= KMOD_LSHIFT;
    if (state().held_modifiers & mod_control) mod |= KMOD_LCTRL;
    return mod;
}

void push_key(SDL_Keycode sym, bool down, Uint16 mod, bool repeat = false) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = window_id();
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    ev.key.keysym.mod = mod;
    push(ev);
}

void push_text(char c) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = window_id();
    ev.text.text[0] = c;
    push(ev);
}

// Injected events are taken in at once, so keys carry the time they were pressed.
void take_in() { kit::pump_events(); }

SDL_Keycode sym_of_code(int code) {
    for (const kit::KeyName& k : kit::key_codes) {
        if (k.code == code) return k.sym;
    }
    return SDLK_UNKNOWN;
}

SDL_Keycode sym_for_press(int code) {
    if (code >= 32 && code <= 126) return (code >= 'A' && code <= 'Z') ? code - 'A' + 'a' : code;
    SDL_Keycode sym = sym_of_code(code);
    if (sym == SDLK_UNKNOWN) {
        std::fprintf(stderr, "press_key: no key gives code %d\n", code);
        std::abort();
    }
    return sym;
}

}  // namespace

// Like a keyboard: a key that types a character also makes a text event.
void hold_key(int code, int repeats) {
    const SDL_Keycode sym = sym_for_press(code);
    const bool types = code >= 32 && code <= 126;
    for (int i = 0; i <= repeats; ++i) {
        push_key(sym, true, held_mod(), i > 0);
        if (types) push_text(static_cast<char>(code));
    }
    push_key(sym, false, held_mod());
    take_in();
}

void press_key(int code) { hold_key(code, 0); }

void press_shift() {
    push_key(SDLK_LSHIFT, true, held_mod() | KMOD_LSHIFT);
    push_key(SDLK_LSHIFT, false, held_mod());
    take_in();
}

void hold_modifiers(int bits) {
    Uint16 mod = KMOD_NUM;
    if (bits & mod_shift) mod |= KMOD_LSHIFT;
    if (bits & mod_control) mod |= KMOD_LCTRL;
    if (bits & mod_shift) push_key(SDLK_LSHIFT, true, mod);
    if (bits & mod_control) push_key(SDLK_LCTRL, true, mod);
    if (!(bits & mod_shift) && (state().held_modifiers & mod_shift)) push_key(SDLK_LSHIFT, false, mod);
    if (!(bits & mod_control) && (state().held_modifiers & mod_control)) push_key(SDLK_LCTRL, false, mod);
    take_in();
}

void type_text(const std::string& ascii) {
    for (char c : ascii) press_key(static_cast<unsigned char>(c));
}

void press_key_named(const std::string& name, bool num_lock) {
    const SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
    if (sym == SDLK_UNKNOWN) {
        std::fprintf(stderr, "press_key_named: SDL knows no key \"%s\"\n", name.c_str());
        std::abort();
    }
    const Uint16 mod = static_cast<Uint16>((held_mod() & ~KMOD_NUM) | (num_lock ? KMOD_NUM : 0));
    push_key(sym, true, mod);
    push_key(sym, false, mod);
    take_in();
}

void press_every_key_without_text(bool num_lock) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const SDL_Keycode sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
        if (sym == SDLK_UNKNOWN) continue;
        const Uint16 mod = num_lock ? KMOD_NUM : KMOD_NONE;
        push_key(sym, true, mod);
        push_key(sym, false, mod);
        take_in();
    }
}

// Like SDL, a motion carries the distance from the pointer's last place.
void move_mouse(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = window_id();
    ev.motion.x = x;
    ev.motion.y = y;
    ev.motion.xrel = x - state().pointer_x;
    ev.motion.yrel = y - state().pointer_y;
    push(ev);
    take_in();
}

void rest_pointer(int x, int y) {
    kit::State& s = state();
    s.pointer_set_by_test = true;
    s.test_pointer_x = x;
    s.test_pointer_y = y;
}

// What SDL reports when the pointer comes into the window: an enter, then a
// motion to its place with no distance moved.
void pointer_enters(int x, int y) {
    SDL_Event enter{};
    enter.type = SDL_WINDOWEVENT;
    enter.window.windowID = window_id();
    enter.window.event = SDL_WINDOWEVENT_ENTER;
    push(enter);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window_id();
    motion.motion.x = x;
    motion.motion.y = y;
    push(motion);
    take_in();
}

void desktop_shows_window() {
    kit::ensure_video();
    SDL_HideWindow(state().window);
    SDL_ShowWindow(state().window);
    state().events_fresh = false;
    take_in();
}

void mouse_button(int x, int y, int button, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = window_id();
    ev.button.button = button == button_right ? SDL_BUTTON_RIGHT
                       : button == button_middle ? SDL_BUTTON_MIDDLE
                                                 : SDL_BUTTON_LEFT;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = x;
    ev.button.y = y;
    push(ev);
    take_in();
}

void click(int x, int y, int button) {
    mouse_button(x, y, button, true);
    mouse_button(x, y, button, false);
}

void wheel(int x, int y, int notches) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.windowID = window_id();
    ev.wheel.y = notches;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ev.wheel.mouseX = x;
    ev.wheel.mouseY = y;
    push(ev);
    take_in();
}

void close_window() {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = window_id();
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    push(ev);
}

}  // namespace kit_test
