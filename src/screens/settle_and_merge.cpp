// Gravity falls row by row at speed x 15 frames per second; each merge shows
// its digits for a frame, then the wipe for another, then the new balls.
#include "screens/settle_and_merge.h"

#include "audio/sound.h"
#include "game/settle_merge.h"
#include "screens/board_view.h"
#include "settings/settings.h"
#include "ui/draw.h"
#include "ui/level_colors.h"
#include "platform/kit.h"

namespace {

// Each pass's moves, the separator and one frame; one sound if anything fell.
void settle(const std::vector<CellChanges>& passes) {
    bool fell = false;
    for (const CellChanges& moves : passes) {
        show_changes(moves);
        if (!moves.empty()) fell = true;
        draw_separator();
        // In double: a stored speed is used as read until a settings screen
        // clamps it, and any int times 15 must not overflow.
        gfx_pace_frame(settings.speed * 15.0);
    }
    if (fell) play_sound(Effect::ball_fell);
}

// Each group's cells emptied with its level's digits on them, and the panel
// as the group left it.
void show_groups(const rules::MergePass& pass) {
    for (const rules::MergedGroup& group : pass.groups) {
        for (const Cell& cell : group.cells) {
            erase_cell(cell.x, cell.y);
            draw_number(group.level, (cell.x - 0.5) / 10, (cell.y - 0.5) / 10,
                        level_colors[group.level + 1]);
        }
        draw_panel(group.panel);
    }
}

// Repaints every empty cell of the area, wiping the digits of merged groups.
void wipe_empty_cells(const rules::MergePass& pass) {
    for (const Cell& cell : pass.empty_cells) {
        erase_cell(cell.x, cell.y);
        if (cell.y == lower_entry_row) draw_separator();  // it runs along this row's foot
    }
}

// After the scan: pause, wipe, pause, then the ladder and the new balls.
// cascade_bonus speeds up the first pause of a turn.
void show_merges(const rules::MergePass& pass, double cascade_bonus) {
    show_groups(pass);
    gfx_pace_frame(settings.speed + cascade_bonus);  // a double sum: no overflow
    play_sound(Effect::groups_cleared);
    wipe_empty_cells(pass);
    gfx_pace_frame(settings.speed);
    play_sound(Effect::balls_created);
    if (pass.level_up) {
        play_sound(Effect::level_up);
        draw_cell(pass.level_up->level, 1, 11 - pass.level_up->level);
        draw_panel(*pass.level_up);
    }
    show_changes(pass.new_balls);
}

}  // namespace

void settle_and_merge() {
    double cascade_bonus = settings.frame_rate;
    for (const rules::CascadeRound& round : rules::settle_and_merge(board, settings.merge_count)) {
        settle(round.passes);
        if (round.merges.groups.empty()) break;
        show_merges(round.merges, cascade_bonus);
        cascade_bonus = 0;
    }
}
