#!/usr/bin/env bash
# A save that fails is told, once, in the window where it happened: a line at
# the foot of the window names the file and the reason (and goes to stderr),
# the game goes on, and the player's next key takes the line away and shows
# the screen whole again. Here highscore.db, then glomix.ini, is a folder,
# which no save can replace.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

# The foot of the window, where the lines are told: the last twentieth.
foot_digest() {
    probe digest "$SHOT" "$SHOT_W" 0 $((SHOT_H * 19 / 20)) "$SHOT_W" "$SHOT_H" || fail "cannot read $SHOT"
    printf '%s\n' "$PROBE_OUT"
}
# expect_told: the last grab shows a told line: a black strip across the foot
# with red text on it.
expect_told() {
    local black red
    black=$(count_color_frac 0 0.95 1 1 000000)
    red=$(count_color_frac 0 0.95 1 1 FC5454)
    [ "$black" -ge $((SHOT_W * SHOT_H / 20 / 2)) ] && [ "$red" -ge 30 ] ||
        fail "no line at the foot of the window ($black black, $red red pixels): $1"
}
# expect_said TEXT COUNT: stderr holds the line exactly COUNT times.
expect_said() {
    local n
    n=$(grep -cxF "glomix: $1" "$WORK/game.log")
    [ "$n" -eq "$2" ] || fail "stderr says \"$1\" $n times, expected $2: $(cat "$WORK/game.log")"
}

step "highscore.db is a folder: told on the menu at start"
make_game_dir
mkdir "$GAME_DIR/highscore.db"
start_game
wait_caption "Glomix - Menu"
wait_still
expect_told "the start-up's save"
expect_said "highscore.db was not saved: Is a directory" 1
rows_match_image menu.bmp 380 400 && fail "the menu's foot shows no line"

step "a key takes the line away"
keys Down
wait_still
rows_match_image menu.bmp 380 400 || fail "the menu's foot is not the picture again"

step "a recorded game is told on the high score screen"
keys Up Return
wait_caption "Glomix - Play"
keys Escape
wait_caption "Glomix - Pause"
keys Down Return
wait_name_entry
keys Return
wait_caption "Glomix - HighScore"
wait_still
expect_told "the high score save"
expect_said "highscore.db was not saved: Is a directory" 2
[ "$(line_of glomix.ini 2)" = guest ] || fail "glomix.ini was not saved beside it"
keys Escape
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
[ -d "$GAME_DIR/highscore.db" ] || fail "the folder highscore.db was replaced"

step "glomix.ini is a folder: the pause screen's save is told over the board"
make_game_dir
mkdir "$GAME_DIR/glomix.ini"
start_game
wait_caption "Glomix - Menu"
keys Return                     # also takes away the start-up's line first
wait_caption "Glomix - Play"
wait_still
before=$(foot_digest)
keys Escape
wait_caption "Glomix - Pause"
keys Escape                     # back in play (whose caption comes back with the next pair)
wait_still
expect_told "the pause screen's save"
expect_said "glomix.ini was not saved: Is a directory" 2
keys Left
wait_still
[ "$(foot_digest)" = "$before" ] || fail "the board's foot is not repainted after the line"
keys Escape
wait_caption "Glomix - Pause"
abandon_from_pause
keys Escape
wait_exit 0
[ -d "$GAME_DIR/glomix.ini" ] || fail "the folder glomix.ini was replaced"
