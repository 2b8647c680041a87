/*
 * Fills the hook table with the kit's real functions and starts the replaceable table in force as
 * a copy of it.
 */
#include "platform/kit_hooks.h"

#include "platform/kit_input.h"
#include "platform/kit_pacing.h"
#include "platform/kit_window.h"
#include "platform/media_internal.h"

namespace {

void nothing_after_frames() {}
void nothing_after_shows(int, int, int, int) {}

}  // namespace

constexpr KitHooks real_kit_hooks{
    .now_ns = kit::clock_now_ns,
    .sleep_until = kit::clock_sleep_until,
    .event_age_ns = kit::sdl_event_age_ns,
    .await_input = kit::wait_for_window_system,
    .pointer_on_screen = kit::pointer_on_screen,
    .usable_area = kit::display_usable_area,
    .frame_done = nothing_after_frames,
    .box_shown = nothing_after_shows,
    .media_command = media::post,
};

// Initialised at compile time, so code running in another file's static initialisers already finds
// every entry filled.
constinit KitHooks kit_hooks = real_kit_hooks;
