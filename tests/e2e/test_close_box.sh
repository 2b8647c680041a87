#!/usr/bin/env bash
# The close box on every screen ends the game at once with code 0 and leaves
# every file whole; changes not yet saved are simply lost. So does it while
# the exit sound plays, which the Exit item otherwise waits for.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools sox lame
start_xvfb

to_menu() { :; }
to_play() { keys Return; wait_caption "Glomix - Play"; }
to_pause() { to_play; keys Escape; wait_caption "Glomix - Pause"; }
to_options() {
    keys Down Down Return
    wait_caption "Glomix - Option"
    keys Right              # merge count 4, not saved before the screen is left
}
to_high_scores() { keys Down Return; wait_caption "Glomix - HighScore"; }
to_name_entry() { to_pause; keys Down Return; wait_name_entry; type_text "x"; }

for screen in menu play pause options high_scores name_entry; do
    make_game_dir
    start_at_menu
    step "$screen"
    "to_$screen"
    step "close box on $screen"
    close_box
    wait_exit 0
    expect_whole_files
    expect_config
    expect_file highscore.db '0\r\n'
done

step "close box while the exit sound plays"
make_game_dir
# An exit sound far longer than any wait here, mixed by SDL's disk driver into
# a plain file: SDL 2.32 refuses /dev/null there (not a file or a pipe), and a
# game without a sound device has no sound for Exit to wait for.
sox -q -n -r 44100 -c 2 "$WORK/long.wav" synth 60 sine 660 vol 0.3 &&
    lame --quiet "$WORK/long.wav" "$GAME_DIR/sound/gameover.mp3" || fail "cannot make the exit sound"
RAW=$WORK/mixed.raw
bytes_per_second=$((44100 * 2 * 2))
# output_reaches BYTES: waits until the mixed output (written in real time)
# holds that many bytes; false if the game ends or the output stops first.
output_reaches() {
    local until
    deadline until
    while [ "$(stat -c %s "$RAW" 2>/dev/null || echo 0)" -lt "$1" ]; do
        game_alive && in_time "$until" || return 1
        sleep 0.05
    done
}
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW"
wait_caption "Glomix - Menu"
output_reaches 1 || fail "the game has no sound device: its mixed output stays empty"
keys Down Down Down Return
# A second of the sound later Exit still holds the game, which still reads
# its input; then the close box ends it, 59 s before the sound would.
output_reaches $(($(stat -c %s "$RAW") + bytes_per_second)) ||
    fail "Exit did not wait for its sound (game running: $(game_alive && echo yes || echo no))"
game_sync
close_box
wait_exit 0
