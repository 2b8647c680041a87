#!/usr/bin/env bash
# A game with the mouse alone: the pair follows the pointer, the wheel turns
# it, a left click on the board drops it, a click on the side panel pauses;
# the name is accepted with a click and the game recorded.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
write_config 5 400 400 1 1 20
start_at_menu

step "click Play"
click_at 0.5 0.6
wait_caption "Glomix - Play"
wait_still
empty_cell=$(cell_digest 4 3)     # the background of an empty entry cell
step "the wheel turns the pair upright in column 7"
pointer_to 0.65 0.5
click_at 0.65 0.55 5
wait_still
[ "$(cell_digest 7 2)" != "$(cell_digest 5 2)" ] || fail "no ball on top in column 7"
[ "$(cell_digest 6 3)" = "$empty_cell" ] || fail "column 6 is not empty after the turn"

step "the pair follows the pointer to column 4"
for y in 0.5 0.52 0.54 0.56 0.58 0.6; do pointer_to 0.35 "$y"; done
wait_still
[ "$(cell_digest 4 3)" != "$empty_cell" ] || fail "the pair did not reach column 4"
step "a click on the side panel pauses"
click_at 0.15 0.5
wait_caption "Glomix - Pause"
click_at 0.5 0.3                  # Resume game, above the value rows
wait_still
expect_play_board_at_size

step "left clicks drop pairs until the game ends"
drop() { click_at 0.65 0.6; }
play_until_over drop

step "a click accepts the name"
click_at 0.65 0.55
wait_caption "Glomix - HighScore"
click_at 0.5 0.5
wait_caption "Glomix - Menu"
step "Exit with the mouse"
click_at 0.5 0.9
wait_exit 0
expect_names guest
[ "$(line_of highscore.db 5)" = 5 ] || fail "merge count in highscore.db: $(line_of highscore.db 5)"
expect_whole_files
