// The kit's clock, frame pacing with its measured frame rate, and the random
// generator.
#include "platform/kit_pacing.h"

#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "platform/kit.h"
#include "platform/kit_show.h"

namespace kit {

namespace {

constexpr std::int64_t ms = 1'000'000;  // nanoseconds

// Frames per second over the latest span of at least half a second, kept to a
// thousandth so a steady pace reads as its whole number.
void count_frame() {
    Pacing& p = pacing();
    const std::int64_t now = now_ns();
    if (!p.span_started) {
        p.span_started = true;
        p.span_start = now;
        p.span_frames = 0;
        return;
    }
    ++p.span_frames;
    const std::int64_t span = now - p.span_start;
    if (span >= 500 * ms) {
        p.rate = std::round(static_cast<double>(p.span_frames) * 1e12 / static_cast<double>(span)) / 1000.0;
        p.span_start = now;
        p.span_frames = 0;
    }
}

void finish_frame() {
    show_frame();
    count_frame();
    kit_hooks.frame_done();
}

}  // namespace

Pacing& pacing() {
    static Pacing p;
    return p;
}

Random& random_state() {
    static Random r;
    return r;
}

std::int64_t clock_now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void clock_sleep_until(std::int64_t when) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(when / 1'000'000'000);
    t.tv_nsec = static_cast<long>(when % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

}  // namespace kit

void gfx_pace_frame(double n) {
    kit::Pacing& p = kit::pacing();
    if (!(n > 0) || !std::isfinite(n)) {
        kit::finish_frame();  // no schedule at all: never waits
        return;
    }
    // The run's first picture is shown as soon as it is drawn, not a slot later;
    // the call still returns at its slot, having shown what came meanwhile.
    if (!p.scheduled) kit::show_frame();
    const double period = 1e9 / n;
    const auto now = static_cast<double>(kit::now_ns());
    double slot = p.scheduled ? p.last_slot + period : now + period;
    // Far behind (a long computation, a suspended machine): start again.
    if (slot <= now - 10 * period) slot = now + period;
    p.last_slot = slot;
    p.scheduled = true;
    // A slot in the past (even by more than 100 ms) is not waited for.
    if (slot > now) kit_hooks.sleep_until(static_cast<std::int64_t>(std::ceil(slot)));
    kit::finish_frame();
}

double gfx_frame_rate() { return kit::pacing().rate; }

void gfx_seed_random() {
    kit::Random& r = kit::random_state();
    r.generator.seed(static_cast<std::uint32_t>(std::time(nullptr)) + r.seedings);
    ++r.seedings;
}

int gfx_random(int n) {
    if (n <= 0) return 0;
    const std::uint64_t out = kit::random_state().generator();
    return static_cast<int>((out * static_cast<std::uint64_t>(n)) >> 32);
}
