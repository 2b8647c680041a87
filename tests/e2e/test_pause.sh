#!/usr/bin/env bash
# Pause: a live height change re-creates the window, the board comes back
# repainted at the new size on resume, and Return menu leads to the name entry.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
start_playing
keys Down                   # one pair on the board
wait_still

step "pause and raise the height"
keys Escape
wait_caption "Glomix - Pause"
keys Down Down Down Right   # row 4 is the height
wait_window_size 400 450

step "resume at the new size, under the play caption"
keys Escape
wait_caption "Glomix - Play"
wait_window_size 400 450
expect_play_board_at_size

step "Return menu leads to the name entry"
keys Escape
wait_caption "Glomix - Pause"
keys Down Return
wait_name_entry
[ "$(caption)" = "Glomix - Play" ] || fail "the name entry shows under the caption \"$(caption)\""
keys Escape
type_text "Pauline"
leave_by_high_scores
[ "$(line_of highscore.db 1)" = 1 ] && [ "$(line_of highscore.db 2)" = Pauline ] ||
    fail "highscore.db does not hold Pauline's game"
expect_file glomix.ini 'lg\\zh_cn.lg\r\nPauline\r\n3\r\n400\r\n450\r\n1\r\n1\r\n3\r\n'
