// The benchmarks' window: headless, the virtual clock, media commands recorded
// instead of played, and the real pictures of the source tree's data folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "app/start_up.h"
#include "settings/settings.h"
#include "platform/testing/kit_test.h"
#include "platform/testing/media_test.h"

inline void enter_data_folder() {
    namespace fs = std::filesystem;
    fs::path data = fs::path(__FILE__).parent_path().parent_path() / "data";
    if (fs::exists(data / "image")) fs::current_path(data);
}

// Opens the game's window at size x size as start-up does.
inline void open_bench_window(int size) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    enter_data_folder();
    media_test::record(true);
    kit_test::use_virtual_clock(true);
    kit_test::set_idle_limit(std::numeric_limits<long>::max());
    settings.width = size;
    settings.height = size;
    open_game_window();
}
