// Gravity, the group search, merging, scoring and level-ups, paced frame by
// frame so the player sees the fall row by row and each merge as it happens.
// The search works in place on the board with fixed arrays: no allocation.
#include "game/settle_merge.h"

#include "audio/sound.h"
#include "game/board.h"
#include "game/falling_pair.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "platform/kit.h"

namespace {

// The searched area: the entry rows and the playfield. Everything around it is
// 0, which bounds every group without range checks.
constexpr int area_cells =
    (last_play_column - first_play_column + 1) * (last_play_row - upper_entry_row + 1);
constexpr int mark = 100;  // added to a cell while it sits in the group queue

struct Pending {
    int x, y, level;
};

int queue_x[area_cells];
int queue_y[area_cells];
Pending pending[area_cells];
int pending_count = 0;
bool level_up_pending = false;
double cascade_bonus = 0;  // frames per second added to the first merge pause of a turn

// Finds the group of level `level` that contains (x, y), in breadth-first
// order (right, below, left, above). Returns its size; entries 0..size-1 of
// the queue hold its cells. Cells are marked while queued and unmarked here.
int search_group(int x, int y, int level) {
    static constexpr int dx[4] = {1, 0, -1, 0};
    static constexpr int dy[4] = {0, 1, 0, -1};
    int head = 0;
    int tail = 0;
    queue_x[0] = x;
    queue_y[0] = y;
    board.cells[x][y] += mark;
    while (head <= tail) {
        int a = queue_x[head];
        int b = queue_y[head];
        for (int d = 0; d < 4; ++d) {
            int nx = a + dx[d];
            int ny = b + dy[d];
            if (board.cells[nx][ny] == level && tail + 1 < area_cells) {
                ++tail;
                queue_x[tail] = nx;
                queue_y[tail] = ny;
                board.cells[nx][ny] += mark;
            }
        }
        ++head;
    }
    for (int i = 0; i <= tail; ++i) board.cells[queue_x[i]][queue_y[i]] -= mark;
    return tail + 1;
}

// Points for one ball of a merging group of `level`, in double arithmetic.
void score_ball(int level) {
    compute_spawn_weights();
    board.score += (1 / board.spawn_weights[level]) * ((board.stage + 1) / 2) * 12 *
                   settings.merge_count;
}

// Clears the queued group of `level` and `size` cells, scores it and records
// its new ball at the lowest, then leftmost, of its cells.
void merge_group(int level, int size) {
    int keeper_x = 11;
    int keeper_y = 0;
    for (int i = 0; i < size; ++i) {
        int a = queue_x[i];
        int b = queue_y[i];
        clear_cell(a, b);
        draw_number(level, (a - 0.5) / 10, (b - 0.5) / 10, level_colors[level + 1]);
        score_ball(level);
        if (b > keeper_y) {
            keeper_x = a;
            keeper_y = b;
        }
        if (b == keeper_y && a < keeper_x) keeper_x = a;
    }
    board.merged_counts[level] += size;
    draw_panel_entry(level);
    pending[pending_count++] = {keeper_x, keeper_y, level + 1};
    if (board.max_level < level + 1) {
        ++board.max_level;
        ++board.stage;
        level_up_pending = true;
    }
    if (board.max_level > 10) board.max_level = 10;
    if (board.stage > 11) board.stage = 11;
}

// Repaints every empty cell of the area, wiping the digits of merged groups.
void wipe_empty_cells() {
    for (int x = first_play_column; x <= last_play_column; ++x) {
        for (int y = upper_entry_row; y <= last_play_row; ++y) {
            if (board.cells[x][y] != 0) continue;
            clear_cell(x, y);
            if (y == lower_entry_row) draw_separator();  // it runs along this row's foot
        }
    }
}

// After the scan: pause, wipe, pause, then the ladder and the new balls.
void show_merges() {
    gfx_pace_frame(settings.speed + cascade_bonus);  // a double sum: no overflow
    play_sound("sound\\clear.mp3", "");
    wipe_empty_cells();
    gfx_pace_frame(settings.speed);
    play_sound("sound\\create.mp3", "");
    if (level_up_pending) {
        play_sound("sound\\levelup.mp3", "");
        level_up_pending = false;
        set_cell(board.max_level, 1, 11 - board.max_level);
        draw_panel_entry(board.max_level);
    }
    for (int i = 0; i < pending_count; ++i) {
        // A merged group of level-10 balls vanishes: level 11 places nothing.
        if (pending[i].level <= 10) set_cell(pending[i].level, pending[i].x, pending[i].y);
    }
}

}  // namespace

void settle() {
    bool fell = false;
    bool moved = true;
    while (moved) {
        moved = false;
        for (int x = first_play_column; x <= last_play_column; ++x) {
            // Bottom-up, so each floating ball drops exactly one row per pass.
            for (int y = last_play_row; y > upper_entry_row; --y) {
                if (board.cells[x][y] == 0 && board.cells[x][y - 1] != 0) {
                    move_ball(x, y, x, y - 1);
                    moved = true;
                    fell = true;
                }
            }
        }
        draw_separator();
        // In double: a stored speed is used as read until a settings screen
        // clamps it, and any int times 15 must not overflow.
        gfx_pace_frame(settings.speed * 15.0);
    }
    if (fell) play_sound("sound\\down.mp3", "");
}

bool merge_groups() {
    pending_count = 0;
    for (int x = first_play_column; x <= last_play_column; ++x) {
        for (int y = upper_entry_row; y <= last_play_row; ++y) {
            int level = board.cells[x][y];
            if (level == 0) continue;
            int size = search_group(x, y, level);
            if (size >= settings.merge_count) merge_group(level, size);
        }
    }
    bool merged = pending_count > 0;
    if (merged) show_merges();
    cascade_bonus = 0;
    return merged;
}

void settle_and_merge() {
    cascade_bonus = settings.frame_rate;
    do {
        settle();
    } while (merge_groups());
}
