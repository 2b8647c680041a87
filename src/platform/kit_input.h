// Private to the kit: keyboard and mouse input as the window system reports
// it, translated into the game's key codes and mouse messages, and their
// queues (kit_input.cpp); game controllers join the key queue (kit_gamepad.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <span>

#include "platform/kit.h"
#include "platform/kit_hooks.h"

namespace kit {

struct QueuedKey {
    int code = 0;
    std::int64_t arrival_ns = 0;  // kit clock
};

struct Input {
    std::deque<QueuedKey> keys;
    bool key_promised = false;  // gfx_key_pending reported the front key; the read returns it
    std::deque<MouseMessage> mice;
    int pointer_x = 0;  // where the pointer was last reported, in window pixels
    int pointer_y = 0;
    int held_modifiers = 0;     // mod_shift | mod_control, tracked from key events
    bool events_fresh = false;  // the window system was asked since the last input read

    // Where the pointer rested when the window last appeared. The window system
    // then reports the pointer entering and "moving" to that very place; that
    // report is no move of the player's and makes no mouse message.
    struct Appearance {
        bool watching = false;  // the pointer rested over the window as it appeared
        bool entered = false;   // and the window system has reported it entering since
        bool anywhere = false;  // the window system did not say where it rests
        int x = 0, y = 0;       // the resting place, in screen pixels
    } appearance;
    // The ground a size step added to the window: beyond its old width or
    // height, in window pixels. The first pointer report after the step that
    // lies there is the resting pointer's, whatever distance it says: XWayland
    // tells an X client the pointer's last place over its windows while the
    // pointer rests on the desktop, so a window growing under a still pointer
    // looks there like a real move.
    struct Growth {
        bool watching = false;
        int old_w = 0, old_h = 0;
    } growth;
    int own_shows = 0;  // shows the kit made whose SHOWN event is not yet translated
};

Input& input();

// Asks the window system once and translates every event it queued.
void pump_events();
void translate_event(const SDL_Event& ev);
// Drops every queued key and mouse message, and what the window system holds
// of them; the close box in it still ends the game.
void drop_queued_input();
// Forgets everything (shut-down).
void forget_input();
// The kit showed the window itself: where the pointer rests now is noted, so
// the window system's report of it is not taken for a move.
void note_own_show();
// The kit changed the window's size where it stands, from old_w x old_h: a
// pointer resting over the ground it now covers is reported entering, which
// is no move either.
void note_window_resized(int old_w, int old_h);
// Queues a key with the arrival time of the event that made it.
void queue_key(int code, std::uint32_t timestamp_ms);

// A key that types nothing, and the code it delivers.
struct KeyName {
    SDL_Keycode sym;
    int code;
};
// Every such key apart from the keypad's second meanings (Num Lock off).
extern const std::span<const KeyName> keys_without_text;

// The real behaviour behind the input hooks.
std::int64_t sdl_event_age_ns(std::uint32_t timestamp_ms);
void wait_for_window_system();
PointerPlace pointer_on_screen(int& x, int& y);

}  // namespace kit
