// Where the kit and the media commands meet the world outside the program: the
// clock, the wait for input, where the pointer rests, what a media command does
// and what follows a paced frame or a box shown. The game runs with the
// defaults, which are the real behaviour; the test seams (src/platform/testing, linked into the tests
// and benchmarks only) swap entries when a test turns a seam on, and put the
// defaults back when it turns it off. Every entry is always set.
#pragma once

#include <cstdint>
#include <string_view>

// What the window system tells of the pointer: where it is on this screen,
// that it is on another screen, or nothing (Wayland tells a client where the
// pointer is only once it is over one of the client's windows).
enum class PointerPlace { on_screen, elsewhere, untold };

struct KitHooks {
    // The kit's clock: monotonic nanoseconds.
    std::int64_t (*now_ns)();
    // Returns once now_ns() has reached `when_ns`.
    void (*sleep_until)(std::int64_t when_ns);
    // How long ago the window system stamped an event that carries this
    // timestamp (SDL's milliseconds), in nanoseconds of the kit's clock.
    std::int64_t (*event_age_ns)(std::uint32_t timestamp_ms);
    // A read that must wait found nothing queued: waits a little for the window
    // system. The kit then takes in whatever arrived and asks again.
    void (*await_input)();
    // Where the pointer is on the screen, in screen pixels (set only when
    // the answer is on_screen).
    PointerPlace (*pointer_on_screen)(int& x, int& y);
    // The usable area (the screen less panels and docks) of the display the
    // window is on, or of the first display before there is a window, in
    // window units (X11's pixels; a Wayland output's logical size); false
    // when there is no screen to fit (a windowless driver).
    bool (*usable_area)(int& x, int& y, int& w, int& h);
    // Runs after each paced frame, once it is shown and counted.
    void (*frame_done)();
    // Runs for each box of the drawing surface copied to the window, in window
    // pixels, as it is shown.
    void (*box_shown)(int x, int y, int w, int h);
    // Carries out one media command (at most 1025 bytes of what was sent); the
    // real one hands it to the media thread.
    void (*media_command)(std::string_view command);
};

// The table in force, and the real behaviour it starts with.
extern KitHooks kit_hooks;
extern const KitHooks real_kit_hooks;
