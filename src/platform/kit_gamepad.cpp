// Game controllers: SDL's game controller events turned into the keys the
// screens already know.
#include "platform/kit_gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_input.h"
#include "platform/kit_window.h"

namespace kit {

namespace {

// A controller plays as the keys the screens already know: the d-pad and the
// left stick are the arrow keys, A is Enter, B and Start are Escape, X is Tab.
// Its presses join the keyboard's queue with their arrival time. A held button
// or stick gives one key and no repeat: every press is one visible step on every
// screen (the widest setting takes 21 of them), and a repeat would re-create the
// window at each width step and drop pair after pair from a held Down.

struct ControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};

struct Gamepad {
    std::unique_ptr<SDL_GameController, ControllerCloser> controller;
    SDL_JoystickID id = -1;
    int stick_x = 0, stick_y = 0;  // the left stick, -32768..32767, y down
    bool stick_pushed = false;     // gave its key; gives none until back in the centre
};

struct Gamepads {
    bool asked = false;    // the controller subsystem was asked to start (once per SDL run)
    bool running = false;  // and it started
    std::vector<Gamepad> open;
};

Gamepads& gamepads() {
    static Gamepads g;
    return g;
}

// Within this distance of the centre on both axes the stick is at rest: worn
// sticks rest a few thousand off centre. Pushed means half way out on either
// axis; between the two a stick neither pushes nor counts as back.
constexpr int stick_dead_zone = 8000;
constexpr int stick_push = 16384;

constexpr struct {
    SDL_GameControllerButton button;
    int code;
} button_codes[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, key_left},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, key_up},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, key_right},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, key_down},
    {SDL_CONTROLLER_BUTTON_A, key_enter},
    {SDL_CONTROLLER_BUTTON_B, key_escape},
    {SDL_CONTROLLER_BUTTON_X, key_tab},
    {SDL_CONTROLLER_BUTTON_START, key_escape},
};

int code_of_button(Uint8 button) {
    for (const auto& b : button_codes) {
        if (b.button == button) return b.code;
    }
    return 0;  // every other button gives nothing
}

Gamepad* gamepad_of(SDL_JoystickID id) {
    for (Gamepad& pad : gamepads().open) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

bool stick_at_rest(const Gamepad& pad) {
    return std::abs(pad.stick_x) < stick_dead_zone && std::abs(pad.stick_y) < stick_dead_zone;
}

// Reads where the left stick is now. A stick already out of the centre (held,
// or drifting) gives nothing until it has come back.
void take_stick_as_it_is(Gamepad& pad) {
    SDL_GameController* c = pad.controller.get();
    pad.stick_x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    pad.stick_y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    pad.stick_pushed = !stick_at_rest(pad);
}

void open_gamepad(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    if (gamepad_of(SDL_JoystickGetDeviceInstanceID(device_index))) return;  // already open
    Gamepad pad;
    pad.controller.reset(SDL_GameControllerOpen(device_index));
    if (!pad.controller) return;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller.get()));
    take_stick_as_it_is(pad);
    gamepads().open.push_back(std::move(pad));
}

void close_gamepad(SDL_JoystickID id) {
    std::erase_if(gamepads().open, [id](const Gamepad& pad) { return pad.id == id; });
}

// One key per push: when the stick leaves the centre past the push line, the
// arrow of the axis it went further along; nothing more until it is at rest.
void move_stick(Gamepad& pad, Uint8 axis, int value, Uint32 timestamp) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.stick_x = value;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.stick_y = value;
    } else {
        return;  // the right stick and the triggers give nothing
    }
    if (pad.stick_pushed) {
        pad.stick_pushed = !stick_at_rest(pad);
        return;
    }
    const int ax = std::abs(pad.stick_x), ay = std::abs(pad.stick_y);
    if (std::max(ax, ay) < stick_push) return;
    pad.stick_pushed = true;
    const int code = ax >= ay ? (pad.stick_x < 0 ? key_left : key_right)
                              : (pad.stick_y < 0 ? key_up : key_down);
    queue_key(code, timestamp);
}

}  // namespace

void translate_gamepad_event(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: open_gamepad(ev.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: close_gamepad(ev.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN: {
            const int code = code_of_button(ev.cbutton.button);
            if (code != 0 && gamepad_of(ev.cbutton.which)) queue_key(code, ev.cbutton.timestamp);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (Gamepad* pad = gamepad_of(ev.caxis.which)) {
                move_stick(*pad, ev.caxis.axis, ev.caxis.value, ev.caxis.timestamp);
            }
            break;
        default: break;
    }
}

void forget_gamepad_presses() {
    // Presses only, not the controllers' comings and goings.
    SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
    for (Gamepad& pad : gamepads().open) take_stick_as_it_is(pad);
}

void start_gamepads() {
    Gamepads& g = gamepads();
    if (g.asked || !window()) return;
    g.asked = true;
    // Controllers present now are announced as added, like any plugged in later.
    // Without the subsystem (no device access) the game plays on keys and mouse.
    g.running = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    input().events_fresh = false;  // the next look for input opens them
}

void close_gamepads() {
    Gamepads& g = gamepads();
    g.open.clear();
    if (g.running) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g.asked = g.running = false;
}

}  // namespace kit
