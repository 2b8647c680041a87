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
start_at_menu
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
keys Escape                     # the game is tried once more, and its loss told
wait_caption Glomix
expect_said "1 recorded game was not saved in highscore.db: Is a directory" 1
keys Return
wait_exit 0
[ -d "$GAME_DIR/highscore.db" ] || fail "the folder highscore.db was replaced"

step "glomix.ini is a folder: the pause screen's save is told over the board"
make_game_dir
mkdir "$GAME_DIR/glomix.ini"
start_at_menu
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

# Another game holding the folder's lock (stopped in the middle of a save):
# hold_lock takes it, free_lock lets it go.
LOCK_PID=""
e2e_on_exit() {
    free_lock
}
hold_lock() {
    local until
    # In a session of its own, so the sleep that holds it goes with the flock.
    setsid flock "$GAME_DIR/.glomix-lock" sleep 600 >/dev/null 2>&1 &
    LOCK_PID=$!
    deadline until
    while in_time "$until"; do
        flock -n "$GAME_DIR/.glomix-lock" true || return 0
        sleep 0.05
    done
    fail "the lock was not taken"
}
free_lock() {
    [ -n "$LOCK_PID" ] || return 0
    kill -- "-$LOCK_PID" 2>/dev/null
    wait "$LOCK_PID" 2>/dev/null
    LOCK_PID=""
}
busy="another game is saving in this folder"

step "a game recorded while another holds the lock is saved with the next options save"
make_game_dir
start_at_menu
hold_lock
record_as alice
expect_said "highscore.db was not saved: $busy" 1
expect_names
free_lock
keys Up Up Up Down Down Return
wait_caption "Glomix - Option"
keys Escape
wait_caption "Glomix - Menu"
expect_names alice
keys Escape
wait_exit 0
expect_whole_files

step "games still unsaved at the exit are told in the window and on stderr"
: >"$WORK/game.log"
start_at_menu
hold_lock
record_as bob
record_as carol
keys Escape
wait_caption Glomix
wait_still
expect_color 0 0 1 1 FCFC54 200 "the message's text"
expect_said "2 recorded games were not saved in highscore.db: $busy" 1
keys Return
wait_exit 0
free_lock
expect_names alice

step "the close box while a save waits for the lock ends the game at once"
: >"$WORK/game.log"
start_at_menu
hold_lock
name_game_as dave
close_box
wait_exit 0
free_lock
expect_said "highscore.db was not saved: $busy" 0
expect_names alice
