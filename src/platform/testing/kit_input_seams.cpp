// Injected input: the events real hardware would make, pushed into SDL's queue
// so that the kit's own translation turns them into key codes and mouse messages.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/kit.h"
#include "platform/kit_input.h"
#include "platform/kit_window.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/seams.h"

namespace kit_test {

namespace {

// Only queues the event; the caller decides when take_in runs. Resetting the idle count through
// input_injected keeps a test that goes on injecting from reaching the idle limit.
void push(SDL_Event ev) {
    kit::ensure_video();
    ev.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&ev);
    kit::input().events_fresh = false;  // the next look for input takes it in
    input_injected();
}

Uint32 window_id() { return kit::window() ? SDL_GetWindowID(kit::window()) : 0; }

// Num Lock counts as on; Shift and Ctrl are read from the kit's own record at each call, so keys
// pressed while hold_modifiers has them down carry them.
Uint16 held_mod() {
    Uint16 mod = KMOD_NUM;
    if (kit::input().held_modifiers & mod_shift) mod |= KMOD_LSHIFT;
    if (kit::input().held_modifiers & mod_control) mod |= KMOD_LCTRL;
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

// Text bypasses the queue: take_in_text first pumps what is queued, then translates this event
// directly, so the key-down pushed just before is seen ahead of its character. The zeroed event
// leaves the text null-terminated.
void push_text(char c) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = window_id();
    ev.text.text[0] = c;
    take_in_text(ev);
}

// Injected events are taken in at once, so keys carry the time they were pressed.
void take_in() { kit::pump_events(); }

SDL_Keycode sym_of_code(int code) {
    // If several keys give one code, the first listed wins.
    for (const kit::KeyName& k : kit::keys_without_text) {
        if (k.code == code) return k.sym;
    }
    return SDLK_UNKNOWN;
}

// SDL names letter keys by their lower-case character, so 'A' (65) becomes 65 - 65 + 97 = 97, 'a';
// the capital survives only in the text event hold_key sends. A code outside 32..126 must be in
// keys_without_text, or the test aborts.
SDL_Keycode sym_for_press(int code) {
    if (code >= 32 && code <= 126) return (code >= 'A' && code <= 'Z') ? code - 'A' + 'a' : code;
    SDL_Keycode sym = sym_of_code(code);
    if (sym == SDLK_UNKNOWN) {
        std::fprintf(stderr, "press_key: no key gives code %d\n", code);
        std::abort();
    }
    return sym;
}

// A motion to (x, y) that says it moved by (dx, dy).
void push_motion(int x, int y, int dx, int dy) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = window_id();
    ev.motion.x = x;
    ev.motion.y = y;
    ev.motion.xrel = dx;
    ev.motion.yrel = dy;
    push(ev);
}

}  // namespace

// Like a keyboard: a key that types a character also makes a text event.
void hold_key(int code, int repeats) {
    const SDL_Keycode sym = sym_for_press(code);
    const bool types = code >= 32 && code <= 126;
    // With repeats = 2 there are three key-downs, the last two marked as repeats, each with its
    // character if it types one, then a single key-up.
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

// bits is the whole new state, not a change. With Shift held, passing mod_control sends Ctrl down,
// then Shift up, both carrying the new state; 0 lets go of whichever is held.
void hold_modifiers(int bits) {
    Uint16 mod = KMOD_NUM;
    if (bits & mod_shift) mod |= KMOD_LSHIFT;
    if (bits & mod_control) mod |= KMOD_LCTRL;
    if (bits & mod_shift) push_key(SDLK_LSHIFT, true, mod);
    if (bits & mod_control) push_key(SDLK_LCTRL, true, mod);
    if (!(bits & mod_shift) && (kit::input().held_modifiers & mod_shift)) push_key(SDLK_LSHIFT, false, mod);
    if (!(bits & mod_control) && (kit::input().held_modifiers & mod_control)) push_key(SDLK_LCTRL, false, mod);
    take_in();
}

void type_text(const std::string& ascii) {
    // The cast keeps a byte above 127 from becoming a negative code where char is signed.
    for (char c : ascii) press_key(static_cast<unsigned char>(c));
}

void press_key_named(const std::string& name, bool num_lock) {
    const SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
    if (sym == SDLK_UNKNOWN) {
        std::fprintf(stderr, "press_key_named: SDL knows no key \"%s\"\n", name.c_str());
        std::abort();
    }
    // Only the Num Lock bit is replaced; held Shift and Ctrl stay. No text event follows, even for
    // a key that types.
    const Uint16 mod = static_cast<Uint16>((held_mod() & ~KMOD_NUM) | (num_lock ? KMOD_NUM : 0));
    push_key(sym, true, mod);
    push_key(sym, false, mod);
    take_in();
}

// Walks the scancodes, skipping those without a keycode. Letters and digits are pressed too, but
// without their text events, and held modifiers are left out of mod.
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
    // From (10, 20) to (15, 18) the event says it moved by (5, -2).
    push_motion(x, y, x - kit::input().pointer_x, y - kit::input().pointer_y);
    take_in();
}

// What SDL reports when the pointer comes into the window: an enter, then a
// motion to its place with no distance moved.
void pointer_enters(int x, int y) {
    SDL_Event enter{};
    enter.type = SDL_WINDOWEVENT;
    enter.window.windowID = window_id();
    enter.window.event = SDL_WINDOWEVENT_ENTER;
    push(enter);
    push_motion(x, y, 0, 0);
    take_in();
}

void desktop_shows_window() {
    kit::ensure_video();
    SDL_HideWindow(kit::window());
    SDL_ShowWindow(kit::window());
    // SDL itself makes these events, so push is not there to clear events_fresh.
    kit::input().events_fresh = false;
    take_in();
}

void window_system_resizes(int w, int h) {
    kit::ensure_video();
    SDL_SetWindowSize(kit::window(), w, h);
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
    // Positive notches turn the wheel away from the user.
    ev.wheel.y = notches;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ev.wheel.mouseX = x;
    ev.wheel.mouseY = y;
    push(ev);
    take_in();
}

// Left in the queue, without a take_in: push has cleared events_fresh, so the program meets the
// event at its own next look for input.
void close_window() {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = window_id();
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    push(ev);
}

}  // namespace kit_test
