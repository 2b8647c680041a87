// The kit's clock, frame pacing with its measured frame rate, the random
// generator, and the clock-related test seams.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "platform/kit_internal.h"
#include "platform/kit.h"
#include "platform/kit_test.h"

namespace kit {

namespace {

constexpr std::int64_t ms = 1'000'000;  // nanoseconds

struct Pacing {
    bool use_virtual = false;
    std::int64_t virtual_now = 0;

    bool scheduled = false;
    double last_slot = 0;  // ns on the kit clock; fractional periods stay exact enough

    bool span_started = false;
    std::int64_t span_start = 0;
    long span_frames = 0;
    double rate = 0;

    std::vector<std::pair<std::int64_t, std::function<void()>>> scripts;  // (frame, action)

    long idle_frames = 0;  // frames paced since input was last read (virtual clock only)
    long idle_limit = 200000;
};

Pacing& pacing() {
    static Pacing p;
    return p;
}

struct Random {
    std::mt19937 generator;
    unsigned seedings = 0;
};

Random& random_state() {
    static Random r;
    return r;
}

void sleep_until(std::int64_t when) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(when / 1'000'000'000);
    t.tv_nsec = static_cast<long>(when % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// Frames per second over the latest span of at least half a second, kept to a
// thousandth so a steady pace reads as its whole number.
void count_frame() {
    Pacing& p = pacing();
    const std::int64_t now = now_ns();
    ++state().frames_shown;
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

// Events first, so a window that asks to be painted again is shown whole now.
void run_due_scripts() {
    auto& scripts = pacing().scripts;
    const std::int64_t frame = state().frames_shown;
    for (std::size_t i = 0; i < scripts.size();) {
        if (scripts[i].first <= frame) {
            auto action = std::move(scripts[i].second);
            scripts.erase(scripts.begin() + static_cast<std::ptrdiff_t>(i));
            action();
        } else {
            ++i;
        }
    }
}

void finish_frame() {
    pump_events();
    show_changes();
    count_frame();
    if (!pacing().scripts.empty()) run_due_scripts();
    note_idle_frame();
}

}  // namespace

std::int64_t now_ns() {
    const Pacing& p = pacing();
    if (p.use_virtual) return p.virtual_now;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool virtual_clock() { return pacing().use_virtual; }

void input_script_ran_dry() {
    std::fprintf(stderr, "input script ran dry\n");
    std::abort();
}

void note_idle_frame() {
    Pacing& p = pacing();
    if (!p.use_virtual) return;
    if (++p.idle_frames >= p.idle_limit) input_script_ran_dry();
}

void note_input_read() { pacing().idle_frames = 0; }

bool run_next_script() {
    auto& scripts = pacing().scripts;
    if (scripts.empty()) return false;
    auto first = std::min_element(scripts.begin(), scripts.end(),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    auto action = std::move(first->second);
    scripts.erase(first);
    action();
    note_idle_frame();
    return true;
}

}  // namespace kit

void gfx_pace_frame(double n) {
    kit::Pacing& p = kit::pacing();
    if (!(n > 0) || !std::isfinite(n)) {
        kit::finish_frame();  // no schedule at all: never waits
        return;
    }
    const double period = 1e9 / n;
    const auto now = static_cast<double>(kit::now_ns());
    double slot = p.scheduled ? p.last_slot + period : now + period;
    // Far behind (a long computation, a suspended machine): start again.
    if (slot <= now - 10 * period) slot = now + period;
    p.last_slot = slot;
    p.scheduled = true;
    // A slot in the past (even by more than 100 ms) is not waited for.
    if (slot > now) {
        const auto until = static_cast<std::int64_t>(std::ceil(slot));
        if (p.use_virtual) {
            p.virtual_now = until;
        } else {
            kit::sleep_until(until);
        }
    }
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

namespace kit_test {

void use_virtual_clock(bool on) {
    kit::Pacing& p = kit::pacing();
    if (on && !p.use_virtual) p.virtual_now = 0;
    p.use_virtual = on;
    p.scheduled = false;
}

std::int64_t now_ms() { return kit::now_ns() / kit::ms; }

void advance_clock(int ms) {
    kit::Pacing& p = kit::pacing();
    if (p.use_virtual && ms > 0) p.virtual_now += static_cast<std::int64_t>(ms) * kit::ms;
}

void set_idle_limit(long frames) { kit::pacing().idle_limit = frames > 0 ? frames : 1; }

void after_frames(long frames, std::function<void()> script) {
    kit::pacing().scripts.emplace_back(kit::state().frames_shown + std::max(frames, 1L), std::move(script));
}

void seed_random(std::uint32_t seed) { kit::random_state().generator.seed(seed); }

void reset() {
    kit::drop_queued_input();
    kit::Pacing& p = kit::pacing();
    p.scheduled = false;
    p.span_started = false;
    p.span_frames = 0;
    p.rate = 0;
    p.idle_frames = 0;
    p.scripts.clear();
    kit::State& s = kit::state();
    s.frames_shown = 0;
    s.shown_pixels = 0;
    s.pointer_set_by_test = false;
    s.appearance = {};
}

}  // namespace kit_test
