// Private to the kit: its clock, the frame schedule with the measured frame
// rate, and the random generator.
#pragma once

#include <cstdint>
#include <random>

#include "platform/kit_hooks.h"

namespace kit {

struct Pacing {
    bool scheduled = false;
    double last_slot = 0;  // ns on the kit clock; fractional periods stay exact enough

    bool span_started = false;
    std::int64_t span_start = 0;
    long span_frames = 0;
    double rate = 0;
};

Pacing& pacing();

struct Random {
    std::mt19937 generator;
    unsigned seedings = 0;
};

Random& random_state();

// The kit's clock, through the hooks: monotonic nanoseconds.
inline std::int64_t now_ns() { return kit_hooks.now_ns(); }

// The real behaviour behind the clock hooks.
std::int64_t clock_now_ns();
void clock_sleep_until(std::int64_t when_ns);

}  // namespace kit
