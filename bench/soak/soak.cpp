// The soak: a headless player plays whole games, one after another, through
// every screen of the real game (menu, play with keys and mouse, pause with its
// size steps, options, name entry, high scores), with the virtual clock and the
// game at speed 20. It watches that memory stays flat once warmed up (what the
// game holds on the heap, and its resident size),
// that the high score table holds at 999 entries and its file stays whole, and
// that every game ends (the player gives up on a game after too many inputs).
//
// Usage: glomix_soak [GAMES [WARM_UP_GAMES]]
//   (default 1000 games; warm-up a fifth of the games, and at least 40)
// Prints a line every tenth of the run and a summary; exits 1 on any failure.
// GLOMIX_SOAK_TRACE=1 prints each screen the player acts on.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "screens/main_menu.h"
#include "app/start_up.h"
#include "game/board.h"
#include "platform/kit.h"
#include "platform/testing/kit_test.h"
#include "records/high_scores.h"
#include "records/ui_text.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int soak_speed = 20;
constexpr int standard_size = 400;
// Inputs one game may take, menus and name entry included, before the player
// calls it hung.
constexpr long inputs_per_game_limit = 20000;
// Idle frames in a row (at the idle pace of frame_rate) before the player acts:
// the screen in front is then waiting for input, not animating.
constexpr int idle_frames_before_input = 4;

// What the program holds of the heap: blocks in use, small and mapped. Unlike
// the resident size it leaves out what the allocator keeps of freed blocks,
// so it moves only with what the game holds.
long heap_in_use_kb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

long resident_kb() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "soak: FAILED: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// The game's folder: the real pictures and sounds, an empty lg/ (the English
// language file is written at start-up), and a high score file a few entries
// short of full, so the table fills during warm-up and then runs full.
std::string make_game_folder() {
    std::string folder = (fs::temp_directory_path() / "glomix-soak-XXXXXX").string();
    if (!mkdtemp(folder.data())) fail("no temporary folder");
    const fs::path data = fs::path(GLOMIX_SOURCE_DIR) / "data";
    fs::create_directory_symlink(data / "image", fs::path(folder) / "image");
    fs::create_directory_symlink(data / "sound", fs::path(folder) / "sound");
    fs::create_directory(fs::path(folder) / "lg");
    std::ostringstream table;
    const int prefilled = high_score_capacity - 4;
    table << prefilled << "\r\n";
    for (int i = 0; i < prefilled; ++i) {
        table << "earlier " << i << "\r\n" << (i * 37) % 3000 << "\r\n" << i % 11 + 1 << "\r\n3\r\n";
    }
    std::ofstream(fs::path(folder) / "highscore.db", std::ios::binary) << table.str();
    return folder;
}

enum class Screen { menu, play, name_entry, pause, options, high_scores, other };

// The name entry shows on the play screen's caption; its two boxes are painted
// black over the board, where the play picture has no black pixel and balls
// are drawn without their black.
bool name_boxes_shown() {
    const int w = kit_test::surface_width(), h = kit_test::surface_height();
    const int x1 = static_cast<int>(w * 0.4) + 1, x2 = static_cast<int>(w * 0.9) - 2;
    const int y1 = static_cast<int>(h * 0.4) + 1, y2 = static_cast<int>(h * 0.6) - 2;
    for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}, {x1, h / 2}}) {
        if (kit_test::pixel(x, y) != 0) return false;
    }
    return true;
}

// What the caption says, told apart further where it does not tell: the name
// entry keeps the caption of the screen before it, and after the pause screen
// the play screen shows the pause caption until its next turn begins.
Screen screen_in_front(bool resumed_from_pause) {
    const std::string caption = kit_test::caption();
    if (caption == ui_text.menu_caption) return Screen::menu;
    if (caption == ui_text.option_caption) return Screen::options;
    if (caption == ui_text.high_score_caption) return Screen::high_scores;
    if (caption == ui_text.play_caption || caption == ui_text.pause_caption) {
        if (name_boxes_shown()) return Screen::name_entry;
        if (caption == ui_text.pause_caption && !resumed_from_pause) return Screen::pause;
        return Screen::play;
    }
    return Screen::other;
}

// Window pixels of a point given in fractions of the window.
int at_x(double f) { return static_cast<int>(kit_test::surface_width() * f); }
int at_y(double f) { return static_cast<int>(kit_test::surface_height() * f); }

struct Figures {
    long games_started = 0;
    long games_ended = 0;
    long names_recorded = 0;
    long pauses = 0;
    long option_visits = 0;
    long table_visits = 0;
    long turns = 0;
    long inputs = 0;
    long inputs_this_game = 0;
    long rss_min_kb = 0, rss_max_kb = 0, rss_first_kb = 0;
    std::vector<long> rss_after_warm_up_kb;   // one sample per game
    std::vector<long> heap_after_warm_up_kb;  // one sample per game
};

class Player {
public:
    Player(long games, long warm_up) : games_(games), warm_up_(warm_up), random_(20240601u) {}

    // Runs after every frame the game paces; acts only when the screen in front
    // has been idling, one input at a time.
    void tick() {
        kit_test::after_frames(1, [this] { tick(); });
        const std::int64_t now = kit_test::now_ms();
        const std::int64_t step = now - last_ms_;
        last_ms_ = now;
        // The idle pace is 240 frames a second: 4 or 5 ms a frame on a clock of
        // whole milliseconds. A cascade at speed 20 paces at 300, 260 and 20.
        idle_run_ = (step == 4 || step == 5) ? idle_run_ + 1 : 0;
        if (idle_run_ < idle_frames_before_input) return;
        idle_run_ = 0;
        if (++figures_.inputs_this_game > inputs_per_game_limit) {
            fail("game " + std::to_string(figures_.games_started) + " did not end after " +
                 std::to_string(inputs_per_game_limit) + " inputs");
        }
        ++figures_.inputs;
        if (plan_.empty()) decide();
        if (plan_.empty()) return;
        auto step_now = std::move(plan_.front());
        plan_.pop_front();
        step_now();
    }

    const Figures& figures() const { return figures_; }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }
    void key(int code) { plan_.push_back([code] { kit_test::press_key(code); }); }
    void click(double x, double y, int button) {
        plan_.push_back([x, y, button] { kit_test::click(at_x(x), at_y(y), button); });
    }
    void wheel(double x, double y, int notches) {
        plan_.push_back([x, y, notches] { kit_test::wheel(at_x(x), at_y(y), notches); });
    }
    void move_to(double x, double y) {
        plan_.push_back([x, y] { kit_test::move_mouse(at_x(x), at_y(y)); });
    }

    void decide() {
        const Screen screen = screen_in_front(resumed_);
        if (std::getenv("GLOMIX_SOAK_TRACE")) {
            std::fprintf(stderr, "game %ld: screen %d, name '%s'\n", figures_.games_started, static_cast<int>(screen),
                         settings.player_name.c_str());
        }
        if (screen != Screen::play && screen != Screen::pause && in_game_) end_of_game();
        switch (screen) {
            case Screen::menu: menu(); break;
            case Screen::play: play(); break;
            case Screen::name_entry: name_entry(); break;
            case Screen::pause: pause(); break;
            case Screen::options: options(); break;
            case Screen::high_scores: high_score_table(); break;
            case Screen::other: fail("a screen with the caption \"" + kit_test::caption() + "\"");
        }
    }

    void end_of_game() {
        in_game_ = false;
        ++figures_.games_ended;
        if (high_scores.count > high_score_capacity) fail("the table holds " + std::to_string(high_scores.count));
    }

    // Resident size is compared at the menu, after a game, with the window at
    // its standard size (the player always steps sizes back before leaving a
    // screen), so each sample is taken in the same state.
    void sample_memory() {
        const long kb = resident_kb();
        Figures& f = figures_;
        if (f.games_ended == warm_up_) f.rss_first_kb = f.rss_min_kb = f.rss_max_kb = kb;
        if (f.games_ended > warm_up_) {
            f.rss_after_warm_up_kb.push_back(kb);
            f.heap_after_warm_up_kb.push_back(heap_in_use_kb());
            f.rss_min_kb = std::min(f.rss_min_kb, kb);
            f.rss_max_kb = std::max(f.rss_max_kb, kb);
        }
        const long tenth = std::max(1L, games_ / 10);
        if (f.games_ended % tenth == 0) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
            std::printf("soak: %5ld games, %6ld turns, resident %7.1f MB, heap %6.1f MB, table %d, %.1f s\n",
                        f.games_ended, f.turns, kb / 1024.0, heap_in_use_kb() / 1024.0, high_scores.count, seconds);
            std::fflush(stdout);
        }
    }

    void menu() {
        if (figures_.games_ended > sampled_games_) {
            sampled_games_ = figures_.games_ended;
            sample_memory();
        }
        if (figures_.games_started >= games_) {
            // All played: Exit (Up/Down move without wrapping).
            for (int i = 0; i < 4; ++i) key(key_down);
            key(key_enter);
            return;
        }
        // Now and then the options or the table first, by key or by mouse.
        if (!visited_this_round_ && chance(12)) {
            visited_this_round_ = true;
            const bool options = chance(50);
            if (chance(50)) {
                for (int i = 0; i < 4; ++i) key(key_up);
                key(key_down);
                if (options) key(key_down);
                key(chance(50) ? key_enter : key_space);
            } else {
                move_to(0.5, options ? 0.8 : 0.7);
                click(0.5, options ? 0.8 : 0.7, button_left);
            }
            return;
        }
        visited_this_round_ = false;
        ++figures_.games_started;
        figures_.inputs_this_game = 0;
        in_game_ = true;
        turns_this_game_ = 0;
        if (chance(50)) {
            for (int i = 0; i < 4; ++i) key(chance(50) ? key_up : key_left);
            key(key_enter);
        } else {
            move_to(0.5, 0.6);
            click(0.5, 0.6, button_left);
        }
    }

    // One turn: a few moves by keys or by the mouse, then the drop; now and then
    // a pause; a long game is given up from the pause screen.
    void play() {
        ++figures_.turns;
        ++turns_this_game_;
        if (turns_this_game_ > 80 || chance(4)) {
            abandon_ = turns_this_game_ > 80 || chance(30);
            resumed_ = false;
            ++figures_.pauses;
            switch (pick(3)) {
                case 0: key(key_escape); break;
                case 1: key(key_backspace); break;
                default: click(0.15, 0.5, button_left); break;  // the side panel
            }
            return;
        }
        for (int moves = pick(5); moves > 0; --moves) {
            switch (pick(7)) {
                case 0: key(key_left); break;
                case 1: key(key_right); break;
                case 2: key(chance(50) ? key_up : key_tab); break;
                case 3: move_to((3 + pick(7) + 0.5) / 10.0, 0.5); break;
                case 4: wheel(0.6, 0.5, chance(50) ? 1 : -1); break;
                case 5: click(0.6, 0.6, button_right); break;
                default: move_to((3 + pick(7) + 0.5) / 10.0, 0.2); break;
            }
        }
        switch (pick(4)) {
            case 0: key(key_down); break;
            case 1: key(key_space); break;
            case 2: key(key_enter); break;
            default: click(0.65, 0.7, button_left); break;
        }
    }

    // A size stepped one way and back, a volume nudged, then resume or return
    // to the menu (the name entry follows).
    void pause() {
        for (int i = 0; i < 7; ++i) key(key_up);
        const int size_row = 3 + pick(2);  // width or height
        for (int i = 1; i < size_row; ++i) key(key_down);
        const int direction = chance(50) ? key_right : key_left;
        key(direction);
        if (chance(50)) {
            key(direction == key_right ? key_left : key_right);
        } else {
            // By the mouse: the wheel on the same row steps it back.
            const double y = size_row == 3 ? 0.5 : 0.6;
            move_to(0.5, y);
            wheel(0.5, y, direction == key_right ? 1 : -1);
        }
        if (abandon_) {
            abandon_ = false;
            if (chance(50)) {
                for (int i = 0; i < 7; ++i) key(key_up);
                key(key_down);
                key(key_enter);
            } else {
                move_to(0.5, 0.4);
                click(0.5, 0.4, button_left);
            }
        } else {
            key(chance(50) ? key_escape : key_backspace);
            resumed_ = true;
        }
    }

    void options() {
        ++figures_.option_visits;
        for (int i = 0; i < 6; ++i) key(key_up);
        key(key_down);  // width
        const int direction = chance(50) ? key_right : key_left;
        key(direction);
        key(direction == key_right ? key_left : key_right);
        key(key_down);  // height
        key(key_right);
        key(key_right);
        key(key_left);
        key(key_left);
        key(key_down);  // music: down a step, up again
        key(key_left);
        key(key_right);
        switch (pick(3)) {
            case 0: key(key_escape); break;
            case 1: key(key_enter); break;
            default: click(0.5, 0.1, button_left); break;  // above the rows
        }
    }

    void name_entry() {
        if (chance(8)) {
            // Empty the name, then leave without recording.
            key(key_escape);
            key(key_escape);
            return;
        }
        for (int letters = 1 + pick(8); letters > 0; --letters) key('a' + pick(26));
        if (chance(30)) {
            // Names in other scripts, as an input method commits them (GBK in the files).
            static const char* const words[] = {"王小明", "Иван", "José", "かな"};
            const std::string word = words[pick(4)];
            plan_.push_back([word] { kit_test::commit_text(word); });
        }
        if (chance(30)) key(key_backspace);
        ++figures_.names_recorded;
        if (chance(50)) {
            key(key_enter);
        } else {
            click(0.5, 0.5, button_left);
        }
    }

    void high_score_table() {
        ++figures_.table_visits;
        for (int steps = pick(6); steps > 0; --steps) {
            switch (pick(4)) {
                case 0: key(key_down); break;
                case 1: key(key_up); break;
                case 2: key(key_tab); break;
                default: wheel(0.5, 0.5, chance(50) ? 1 : -1); break;
            }
        }
        switch (pick(3)) {
            case 0: key(key_escape); break;
            case 1: key(key_enter); break;
            default: click(0.5, 0.5, button_left); break;
        }
    }

    long games_, warm_up_;
    std::mt19937 random_;
    std::deque<std::function<void()>> plan_;
    Figures figures_;
    std::int64_t last_ms_ = 0;
    int idle_run_ = 0;
    bool in_game_ = false;
    bool abandon_ = false;
    bool resumed_ = false;  // the last pause was left by resuming the game
    bool visited_this_round_ = false;
    long turns_this_game_ = 0;
    long sampled_games_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// The entries of the table, in a fixed order: the file keeps them in the order
// they were added, while the high score screen sorts the table in memory.
std::vector<std::tuple<int, std::string, int, int>> entries_in_order() {
    std::vector<std::tuple<int, std::string, int, int>> entries;
    for (int p = 1; p <= high_scores.count; ++p) {
        const HighScoreEntry& e = high_scores.entries[p];
        entries.emplace_back(e.score, e.name, e.stage, e.merge_count);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The files on disk, read back by the game's own readers, against what is in use.
void check_files() {
    const auto in_memory = entries_in_order();
    read_high_scores();
    if (entries_in_order() != in_memory) fail("highscore.db holds other entries than the table");
    const Settings in_use = settings;
    load_settings();
    if (settings.width != in_use.width || settings.height != in_use.height || settings.speed != in_use.speed ||
        settings.player_name != in_use.player_name) {
        fail("glomix.ini differs from the settings in use");
    }
}

}  // namespace

// Resident memory settles only after some 30 games (the table reaches 999
// entries, caches and the heap their working size), so the default warm-up is
// a fifth of the games but never fewer than this.
constexpr long least_warm_up = 40;
// Growth is judged only over at least this many games after the warm-up: three
// samples for each third.
constexpr long least_judged = 9;

// Growth: the mean of the last third of the samples over that of the first
// third. Caches that fill and empty (rendered texts, decoded sounds) move
// single samples by a few hundred KB; a leak moves the whole later part.
long growth_kb(const std::vector<long>& samples) {
    const auto third = static_cast<long>(samples.size() / 3);
    auto mean = [](auto first, auto last) {
        return first == last ? 0.0 : std::accumulate(first, last, 0.0) / static_cast<double>(last - first);
    };
    return std::lround(mean(samples.end() - third, samples.end()) - mean(samples.begin(), samples.begin() + third));
}

// A leak shows in the heap in use: what the game holds, the same from run to
// run. Resident memory also counts what the allocator keeps of freed blocks
// (a window grown in the options and stepped back leaves some), which lifts
// runs of up to some 30 games by up to 2 MB, differently from run to run;
// its margin leaves room for that and still catches mappings that are never
// given back.
constexpr long heap_margin_kb = 1024;
constexpr long resident_margin_kb = 3072;

int main(int argc, char** argv) {
    const long games = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1000;
    const long warm_up = argc > 2 ? std::atol(argv[2]) : std::max(least_warm_up, games / 5);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string folder = make_game_folder();
    if (chdir(folder.c_str()) != 0) fail("cannot enter " + folder);

    kit_test::use_virtual_clock(true);
    const auto started = std::chrono::steady_clock::now();
    start_up();
    kit_test::seed_random(1234);
    settings.speed = soak_speed;
    settings.width = settings.height = standard_size;
    save_settings();

    Player player(games, warm_up);
    kit_test::after_frames(1, [&player] { player.tick(); });
    main_menu();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const Figures& f = player.figures();
    if (f.games_ended < games) fail("only " + std::to_string(f.games_ended) + " games ended");
    if (high_scores.count != high_score_capacity) {
        fail("the table holds " + std::to_string(high_scores.count) + " entries, not " +
             std::to_string(high_score_capacity));
    }
    check_files();
    const long spread = f.rss_max_kb - f.rss_min_kb;
    const bool judged = static_cast<long>(f.rss_after_warm_up_kb.size()) >= least_judged;
    const long heap_growth = judged ? growth_kb(f.heap_after_warm_up_kb) : 0;
    const long rss_growth = judged ? growth_kb(f.rss_after_warm_up_kb) : 0;
    std::printf("soak: %ld games (%ld warm-up), %ld turns, %ld inputs, %ld names recorded, %ld pauses, "
                "%ld options and %ld table visits in %.1f s (%.1f ms a game)\n",
                f.games_ended, warm_up, f.turns, f.inputs, f.names_recorded, f.pauses, f.option_visits,
                f.table_visits, seconds, 1000 * seconds / static_cast<double>(f.games_ended));
    if (judged) {
        std::printf("soak: resident after warm-up %.1f MB, then %.1f..%.1f MB (spread %ld KB); from the first "
                    "third of the games to the last the heap in use grew by %ld KB and resident memory by %ld KB; "
                    "table %d entries\n",
                    f.rss_first_kb / 1024.0, f.rss_min_kb / 1024.0, f.rss_max_kb / 1024.0, spread, heap_growth,
                    rss_growth, high_scores.count);
    } else {
        std::printf("soak: memory not judged: %zu games after the warm-up of %ld, at least %ld are needed "
                    "(play %ld games or more); table %d entries\n",
                    f.rss_after_warm_up_kb.size(), warm_up, least_judged, warm_up + least_judged, high_scores.count);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (heap_growth > heap_margin_kb) fail("the heap in use grew by " + std::to_string(heap_growth) + " KB");
    if (rss_growth > resident_margin_kb) fail("resident memory grew by " + std::to_string(rss_growth) + " KB");
    std::printf("soak: passed\n");
    return 0;
}
