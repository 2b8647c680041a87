// The return from the pause screen: redraw_board, the full repaint at the
// window's size, which loads the images again (they may have changed with the
// window's size) and paints background, side panel, every cell, the ladder and
// the separator. Measured on a board half full of balls, with the real pictures.
// load_images alone is measured too: it is most of the repaint when pictures
// are decoded anew.
//
// A loop that frees and allocates the same sizes again and again reuses memory
// the process has already touched, which a game returning from a pause now and
// then does not: with the second argument 1, the allocator gives its free
// memory back to the system before each repetition (outside the timing), so
// every new picture lands in fresh memory as in the game.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench_window.h"
#include "game/board.h"
#include "screens/board_view.h"
#include "ui/images.h"

namespace {

void half_full_board() {
    reset_board();
    board.max_level = 8;
    board.stage = 8;
    for (int x = 4; x <= 10; ++x) {
        for (int y = 6; y <= 10; ++y) board.cells[x][y] = (x * 3 + y) % 8 + 1;
    }
}

void fresh_memory_if_asked(benchmark::State& state) {
    if (state.range(1) == 0) return;
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

void BM_PauseReturn(benchmark::State& state) {
    open_bench_window(static_cast<int>(state.range(0)));
    half_full_board();
    for (auto _ : state) {
        fresh_memory_if_asked(state);
        redraw_board();
    }
}

void BM_LoadImages(benchmark::State& state) {
    open_bench_window(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fresh_memory_if_asked(state);
        load_images();
    }
}

BENCHMARK(BM_PauseReturn)->ArgsProduct({{400, 1200}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImages)->ArgsProduct({{400, 1200}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
