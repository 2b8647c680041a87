// Shared by the kit's test seams (this folder only).
#pragma once

union SDL_Event;

namespace kit_test {

// Hands a text event (typed or being composed) to the kit's translation after
// whatever is queued before it. Text is never pushed into SDL's queue: over
// SDL3 (sdl2-compat) a text event carries a pointer that a pushed SDL2 event
// cannot fill in, and reading it crashes.
void take_in_text(SDL_Event ev);

// Input was injected: the wait for it is over, the idle count starts afresh.
void input_injected();

}  // namespace kit_test
