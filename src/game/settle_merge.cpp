// Gravity, the group search, merging, scoring and level-ups. The search works
// in place on the board with fixed arrays; only the record of what happened
// allocates.
#include "game/settle_merge.h"

#include "game/falling_pair.h"

namespace rules {

namespace {

// The searched area: the entry rows and the playfield. Everything around it is
// 0, which bounds every group without range checks.
constexpr int area_cells =
    (last_play_column - first_play_column + 1) * (last_play_row - upper_entry_row + 1);
constexpr int mark = 100;  // added to a cell while it sits in the group queue

// The cells of the group being searched, in the order found.
struct GroupQueue {
    int x[area_cells];
    int y[area_cells];
    int size = 0;
};

// One pass: each ball above an empty cell drops one row. Bottom-up in each
// column, so a ball that moved is not moved again in the same pass.
CellChanges gravity_pass(Board& b) {
    CellChanges moves;
    for (int x = first_play_column; x <= last_play_column; ++x) {
        for (int y = last_play_row; y > upper_entry_row; --y) {
            if (b.cells[x][y] == 0 && b.cells[x][y - 1] != 0) move_ball(b, moves, x, y, x, y - 1);
        }
    }
    return moves;
}

// Finds the group of `level` that contains (x, y), in breadth-first order
// (right, below, left, above). Cells are marked while queued and unmarked here.
void search_group(Board& b, int x, int y, int level, GroupQueue& queue) {
    static constexpr int dx[4] = {1, 0, -1, 0};
    static constexpr int dy[4] = {0, 1, 0, -1};
    int head = 0;
    int tail = 0;
    queue.x[0] = x;
    queue.y[0] = y;
    b.cells[x][y] += mark;
    while (head <= tail) {
        int a = queue.x[head];
        int c = queue.y[head];
        for (int d = 0; d < 4; ++d) {
            int nx = a + dx[d];
            int ny = c + dy[d];
            if (b.cells[nx][ny] == level && tail + 1 < area_cells) {
                ++tail;
                queue.x[tail] = nx;
                queue.y[tail] = ny;
                b.cells[nx][ny] += mark;
            }
        }
        ++head;
    }
    for (int i = 0; i <= tail; ++i) b.cells[queue.x[i]][queue.y[i]] -= mark;
    queue.size = tail + 1;
}

// Points for one ball of a merging group of `level`, in double arithmetic.
void score_ball(Board& b, int level, int merge_count) {
    compute_spawn_weights(b);
    b.score += (1 / b.spawn_weights[level]) * ((b.stage + 1) / 2) * 12 * merge_count;
}

// Empties and scores the queued group, counts it and records its new ball at
// the lowest, then leftmost, of its cells. Returns whether the new ball is of a
// level not reached yet, which raises the level and the stage.
bool merge_group(Board& b, int level, const GroupQueue& queue, int merge_count, MergePass& pass) {
    MergedGroup group{level, {}, {}};
    Cell keeper{11, 0};
    for (int i = 0; i < queue.size; ++i) {
        int a = queue.x[i];
        int c = queue.y[i];
        b.cells[a][c] = 0;
        group.cells.push_back({a, c});
        score_ball(b, level, merge_count);
        if (c > keeper.y) keeper = {a, c};
        if (c == keeper.y && a < keeper.x) keeper.x = a;
    }
    b.merged_counts[level] += queue.size;
    group.panel = {level, b.merged_counts[level], b.score, b.stage};
    pass.groups.push_back(std::move(group));
    pass.new_balls.push_back({keeper.x, keeper.y, level + 1});
    const bool new_level = b.max_level < level + 1;
    if (new_level) {
        ++b.max_level;
        ++b.stage;
    }
    if (b.max_level > 10) b.max_level = 10;
    if (b.stage > 11) b.stage = 11;
    return new_level;
}

// The new balls join the board after the scan; a merged group of level-10
// balls vanishes, its level 11 placing nothing.
void place_new_balls(Board& b, MergePass& pass) {
    std::erase_if(pass.new_balls, [](const CellChange& ball) { return ball.level > 10; });
    for (const CellChange& ball : pass.new_balls) b.cells[ball.x][ball.y] = ball.level;
}

// One search over the area, merging every group of merge_count or more balls;
// no group of the pass sees the new balls of another.
MergePass merge_groups(Board& b, int merge_count) {
    MergePass pass;
    bool leveled_up = false;
    GroupQueue queue;
    for (int x = first_play_column; x <= last_play_column; ++x) {
        for (int y = upper_entry_row; y <= last_play_row; ++y) {
            int level = b.cells[x][y];
            if (level == 0) continue;
            search_group(b, x, y, level, queue);
            if (queue.size >= merge_count) leveled_up |= merge_group(b, level, queue, merge_count, pass);
        }
    }
    if (pass.groups.empty()) return pass;
    for (int x = first_play_column; x <= last_play_column; ++x) {
        for (int y = upper_entry_row; y <= last_play_row; ++y) {
            if (b.cells[x][y] == 0) pass.empty_cells.push_back({x, y});
        }
    }
    if (leveled_up) {
        const int top = b.max_level;
        b.cells[1][11 - top] = top;
        pass.level_up = PanelFigures{top, b.merged_counts[top], b.score, b.stage};
    }
    place_new_balls(b, pass);
    return pass;
}

}  // namespace

std::vector<CascadeRound> settle_and_merge(Board& b, int merge_count) {
    std::vector<CascadeRound> rounds;
    do {
        CascadeRound& round = rounds.emplace_back();
        do {
            round.passes.push_back(gravity_pass(b));
        } while (!round.passes.back().empty());
        round.merges = merge_groups(b, merge_count);
    } while (!rounds.back().merges.groups.empty());
    return rounds;
}

}  // namespace rules
