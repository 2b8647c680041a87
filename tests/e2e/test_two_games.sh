#!/usr/bin/env bash
# Two games in one folder, each in its own real window, keep each other's work:
# a game recorded in one is still in highscore.db after the other records one,
# and options changed in one stay when the other saves its own (or leaves its
# options unchanged): each save puts only its own game's changes into the
# files as they are on disk.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

# Both games' windows carry the same captions, so a game's window is looked up
# by the process that owns it (GAME_PID: the game in front of the script).
find_window() {
    local until
    deadline until
    while in_time "$until"; do
        WID=$(xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^Glomix' 2>/dev/null | tail -n 1)
        [ -n "$WID" ] && return 0
        game_alive || fail "game $GAME_PID ended before showing its window"
        sleep 0.05
    done
    fail "no window of game $GAME_PID within ${E2E_WAIT}s"
}

GAME_A=""
GAME_B=""
e2e_on_exit() {
    local pid
    for pid in $GAME_A $GAME_B; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
in_game() {
    step "$1: $2"
    GAME_PID=$([ "$1" = A ] && echo "$GAME_A" || echo "$GAME_B")
    WID=""
}

# From the menu (wherever its highlight stands) into the options screen.
open_options() {
    keys Up Up Up Down Down Return
    wait_caption "Glomix - Option"
}

# expect_settings NAME MUSIC SPEED: glomix.ini's lines 2, 6 and 8.
expect_settings() {
    local got
    got="$(line_of glomix.ini 2) $(line_of glomix.ini 6) $(line_of glomix.ini 8)"
    [ "$got" = "$1 $2 $3" ] || fail "glomix.ini holds name, music, speed \"$got\", expected \"$1 $2 $3\""
}


make_game_dir
write_config 3 400 400 1 1 19 guest
printf '1\r\nearlier\r\n777\r\n1\r\n3\r\n' >"$GAME_DIR/highscore.db"

step "start two games in the same folder"
start_game
GAME_A=$GAME_PID
wait_caption "Glomix - Menu"
start_game
GAME_B=$GAME_PID
wait_caption "Glomix - Menu"
# side by side, so neither hides the other's picture
xdo windowmove "$WID" 420 0 || fail "cannot move game B's window"

in_game A "records alice"
record_as alice
expect_names earlier alice
expect_settings alice 1 19

in_game B "leaves its options unchanged"
open_options
keys Escape
wait_caption "Glomix - Menu"
expect_settings alice 1 19

in_game B "raises the speed"
open_options
keys Down Down Down Down Down Right Escape
wait_caption "Glomix - Menu"
expect_settings alice 1 20

in_game A "lowers the music"
open_options
keys Down Down Down Left Escape
wait_caption "Glomix - Menu"
expect_settings alice 0.9 20

in_game B "records bob"
record_as bob
expect_names earlier alice bob
expect_settings bob 0.9 20

in_game A "records carol"
record_as carol
expect_names earlier alice bob carol
expect_settings carol 0.9 20

step "both games end"
in_game A "leaves"
keys Escape
wait_exit 0
in_game B "leaves"
keys Escape
wait_exit 0
GAME_A=""
GAME_B=""
expect_whole_files
expect_names earlier alice bob carol
expect_settings carol 0.9 20
