// Time per turn of settle_and_merge (gravity, search, merging and painting) on
// crowded boards, with the virtual clock so no frame is waited for and the
// media recorder so no sound is played. Also reports what a turn puts on the
// screen, to confirm that a turn repaints only what it changes plus the wipe.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_window.h"
#include "game/board.h"
#include "screens/board_view.h"
#include "screens/settle_and_merge.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

namespace {

// A fresh game whose rows 6..10 are full, with no two equal neighbours, at
// max_level 5: every drop lands on a crowded board.
void crowded_board() {
    reset_board();
    board.max_level = 5;
    board.stage = 5;
    for (int level = 1; level <= 5; ++level) set_cell(level, 1, 11 - level);
    for (int x = 4; x <= 10; ++x) {
        for (int y = 6; y <= 10; ++y) set_cell((x + 2 * y) % 5 + 1, x, y);
    }
}

// A new pair, moved to a random column and maybe turned, ready to drop.
void place_pair() {
    spawn_pair();
    if (gfx_random(2)) rotate_pair();
    int shift = gfx_random(7) - 3;
    for (; shift < 0; ++shift) move_pair_left();
    for (; shift > 0; --shift) move_pair_right();
}

// Painting census: the window is filled with a colour no picture uses before a
// turn; afterwards a lattice cell counts as painted when any of 5 x 5 sample
// points inside it changed. The separator line (a cell's top row) is not sampled.
constexpr int sentinel = 0x010203;

void fill_with_sentinel() {
    gfx_set_fill_color(sentinel);
    gfx_fill_rect(0, 0, settings.width, settings.height);
    gfx_set_fill_color(settings.fill_color);
    gfx_pace_frame(0);  // show it now, outside the measured turn
}

int painted_cells() {
    int painted = 0;
    for (int cx = 0; cx < 10; ++cx) {
        for (int cy = 0; cy < 10; ++cy) {
            bool changed = false;
            for (int i = 0; i < 5 && !changed; ++i) {
                for (int j = 0; j < 5 && !changed; ++j) {
                    int x = px((cx + (i + 0.5) / 5) / 10);
                    int y = py((cy + (j + 0.5) / 5) / 10);
                    changed = kit_test::pixel(x, y) != sentinel;
                }
            }
            painted += changed;
        }
    }
    return painted;
}

int merged_balls(const Board& b) {
    int total = 0;
    for (int level = 1; level <= 10; ++level) total += b.merged_counts[level];
    return total;
}

void BM_SettleAndMerge(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    open_bench_window(size);
    kit_test::seed_random(5489);
    crowded_board();
    Board before;
    std::int64_t shown = 0, frames = 0, painted = 0, changed = 0;
    std::int64_t merge_turns = 0, painted_in_merge_turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (entry_occupied()) crowded_board();
        place_pair();
        media_test::take_recorded();
        fill_with_sentinel();
        before = board;
        std::int64_t shown_before = kit_test::shown_pixels();
        std::int64_t frames_before = kit_test::frames_shown();
        state.ResumeTiming();

        settle_and_merge();

        state.PauseTiming();
        shown += kit_test::shown_pixels() - shown_before;
        frames += kit_test::frames_shown() - frames_before;
        int turn_painted = painted_cells();
        painted += turn_painted;
        for (int x = 0; x < 12; ++x) {
            for (int y = 0; y < 12; ++y) changed += board.cells[x][y] != before.cells[x][y];
        }
        if (merged_balls(board) != merged_balls(before)) {
            ++merge_turns;
            painted_in_merge_turns += turn_painted;
        }
        state.ResumeTiming();
    }
    const double turns = static_cast<double>(state.iterations());
    const double quiet_turns = turns - static_cast<double>(merge_turns);
    const double cell_pixels = (size / 10.0) * (size / 10.0);
    state.counters["frames_per_turn"] = frames / turns;
    state.counters["merge_turn_share"] = merge_turns / turns;
    // Distinct cells painted vs cells whose content differs after the turn.
    state.counters["painted_cells_per_turn"] = painted / turns;
    state.counters["changed_cells_per_turn"] = changed / turns;
    state.counters["painted_cells_quiet_turn"] =
        quiet_turns > 0 ? (painted - painted_in_merge_turns) / quiet_turns : 0;
    state.counters["painted_cells_merge_turn"] =
        merge_turns > 0 ? static_cast<double>(painted_in_merge_turns) / merge_turns : 0;
    // What the kit copied to the window (its dirty boxes join touching pieces).
    state.counters["shown_cells_per_turn"] = shown / cell_pixels / turns;
}

BENCHMARK(BM_SettleAndMerge)->Arg(400)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

// Default entry point of the benchmark program; another bench file may supply
// its own main, which then takes precedence.
__attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
