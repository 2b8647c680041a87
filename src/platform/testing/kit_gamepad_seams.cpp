// Game controllers for tests: SDL's virtual joysticks, attached as controllers
// with every button and axis, which the kit finds, opens and translates as it
// does a controller plugged into the machine.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/kit_input.h"
#include "platform/kit_window.h"
#include "platform/sdl_init_lock.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/seams.h"

namespace kit_test {

namespace {

// A pad the test attached, with the test's own handle on it, through which
// its buttons and axes are set.
struct Pad {
    SDL_JoystickID id;
    SDL_Joystick* joystick;
};

std::vector<Pad>& pads() {
    static std::vector<Pad> p;
    return p;
}

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

SDL_Joystick* joystick_of(int pad) {
    for (const Pad& p : pads()) {
        if (p.id == pad) return p.joystick;
    }
    fail("gamepad seam", "no attached pad " + std::to_string(pad));
}

int device_index_of(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
}

// The pad's new state reaches SDL's queue at its next update, which the kit's
// look for events makes; the kit takes it in at once, as it does injected keys.
void take_in() {
    input_injected();
    kit::pump_events();
}

}  // namespace

int attach_pad() {
    kit::ensure_video();
    // The dummy video driver never gives the window the focus, and SDL drops
    // the controller events of a program without it unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Attaching needs the joysticks, which the kit may not have started yet:
    // the pad is then one already plugged in when the kit starts its controllers.
    {
        const std::lock_guard<std::mutex> hold(kit::sdl_init_lock());  // beside the media thread's audio
        if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            fail("attach_pad", SDL_GetError());
        }
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per controller button and axis: SDL then lays the joystick's
    // buttons and axes out in the controller's own order (A is button 0).
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Glomix test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) fail("attach_pad", SDL_GetError());
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) fail("attach_pad", SDL_GetError());
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    pads().push_back({id, joystick});
    take_in();
    return id;
}

void detach_pad(int pad) {
    SDL_Joystick* joystick = joystick_of(pad);
    std::erase_if(pads(), [pad](const Pad& p) { return p.id == pad; });
    // After the kit shut SDL down, the pad went with it.
    if (SDL_JoystickFromInstanceID(pad) != joystick) return;
    SDL_JoystickClose(joystick);
    const int index = device_index_of(pad);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    take_in();
}

void detach_every_pad() {
    while (!pads().empty()) detach_pad(pads().back().id);
}

void pad_button(int pad, const std::string& name, bool down, bool taken_in) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) fail("pad_button", "no button \"" + name + "\"");
    SDL_JoystickSetVirtualButton(joystick_of(pad), button, down ? SDL_PRESSED : SDL_RELEASED);
    if (taken_in) take_in();
}

void press_pad_button(int pad, const std::string& name) {
    pad_button(pad, name, true);
    pad_button(pad, name, false);
}

void pad_axis(int pad, const std::string& name, int value, bool taken_in) {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) fail("pad_axis", "no axis \"" + name + "\"");
    SDL_JoystickSetVirtualAxis(joystick_of(pad), axis, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
    if (taken_in) take_in();
}

bool pad_open_in_kit(int pad) { return SDL_GameControllerFromInstanceID(pad) != nullptr; }

bool gamepads_started() { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }

}  // namespace kit_test
