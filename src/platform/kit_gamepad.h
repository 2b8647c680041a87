// Private to the kit: game controllers, played as the keys the screens know.
#pragma once

#include <SDL.h>

namespace kit {

// Starts the controllers once a window exists (the start-up's last step);
// later calls return at once.
void start_gamepads();
// Closes every controller and their subsystem; start_gamepads starts afresh.
void close_gamepads();
// Takes in a controller's event: one added or removed, a button pressed, a
// stick moved (the kit hands over only these); presses become keys.
void translate_gamepad_event(const SDL_Event& ev);
// Presses made so far are dropped: a stick held now gives nothing until it is
// back in the centre.
void forget_gamepad_presses();

}  // namespace kit
