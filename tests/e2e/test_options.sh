#!/usr/bin/env bash
# Options: width and height changed re-create the window at the new client size
# (as the X server reports it); the menu and a new game are drawn at that size;
# the settings survive a restart. Made smaller by another client, the window
# keeps the game going.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
start_at_menu

step "open the options"
keys Down Down Return
wait_caption "Glomix - Option"

step "width up one step"
keys Down Right
wait_window_size 450 400
step "height up one step"
keys Down Right
wait_window_size 450 450
keys Escape
wait_caption "Glomix - Menu"
wait_window_size 450 450

step "menu drawn at 450 x 450"
wait_still
# Option (item 3, centred at 0.8 of the height) is still the highlighted item.
expect_color 0.25 0.75 0.75 0.85 FC5454 40 "highlighted Option"
expect_color 0.25 0.55 0.75 0.75 FCFC54 40 "Play and HighScore"

step "a game drawn at 450 x 450"
keys Up Up Return
wait_caption "Glomix - Play"
wait_still
expect_play_board_at_size

step "leave the game without a name"
keys Escape
wait_caption "Glomix - Pause"
abandon_from_pause
keys Escape
wait_exit 0
expect_config 3 450 450 1 1 3
expect_file highscore.db '0\r\n'

step "the size survives a restart"
start_at_menu
wait_window_size 450 450

step "another client makes the window smaller: the game goes on"
# As a window manager may hold a window at a size of its own. The game's
# picture stays 450 x 450: its frames-per-second box now lies past the
# window's right edge, and the menu items Down redraws below its bottom edge.
xdo windowsize "$WID" 300 200 || fail "xdotool windowsize"
wait_window_size 300 200
keys Down Escape
wait_exit 0
