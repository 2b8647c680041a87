#!/usr/bin/env bash
# The Mute key (XF86AudioMute) reaches the game as the key 173. No screen acts
# on it, but the pause screen answers every key it reads with the level-up
# effect: heard in the mixed output (SDL's disk audio driver) once Mute is
# pressed there, and not before. The level-up effect is our test tone
# (1760 Hz); every other sound is left out.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools sox lame
start_xvfb
make_game_dir image lg
mkdir -p "$GAME_DIR/sound"
sox -q -n -r 44100 -c 2 "$WORK/tone.wav" synth 0.4 sine 1760 vol 0.3 &&
    lame --quiet "$WORK/tone.wav" "$GAME_DIR/sound/levelup.mp3" || fail "cannot make the test tone"

RAW=$WORK/mixed.raw
bytes_per_second=$((44100 * 2 * 2))
# tone_between FROM TO: RMS of the test tone's band in the output between
# these byte offsets.
tone_between() {
    tail -c +$(($1 + 1)) "$RAW" | head -c $(($2 - $1)) >"$WORK/part.raw"
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$WORK/part.raw" -n sinc 1600-1900 stat 2>&1 |
        awk '/^RMS +amplitude/ {print $3}'
}
# wait_output BYTES: until the output has grown to that size.
wait_output() {
    local until
    deadline until
    while [ "$(stat -c %s "$RAW" 2>/dev/null || echo 0)" -lt "$1" ]; do
        in_time "$until" || fail "the mixed output stopped growing"
        sleep 0.05
    done
}

step "into the pause screen"
start_at_menu SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW"
keys Return   # Play sounds the level-up effect too
wait_caption "Glomix - Play"
keys Escape
wait_caption "Glomix - Pause"
# A second and a half for the Play effect to end and the output to be quiet.
start=$(stat -c %s "$RAW")
wait_output $((start + bytes_per_second * 3 / 2))

step "Mute in the pause screen"
pressed=$(stat -c %s "$RAW")
keys XF86AudioMute
wait_output $((pressed + bytes_per_second))
before=$(tone_between $((pressed - bytes_per_second / 2)) "$pressed")
after=$(tone_between "$pressed" $((pressed + bytes_per_second)))
echo "   test tone RMS: $before in the half second before Mute, $after in the second after"
awk -v v="$before" 'BEGIN {exit !(v < 0.005)}' || fail "the test tone sounded before Mute (RMS $before)"
awk -v v="$after" 'BEGIN {exit !(v > 0.02)}' || fail "Mute did not reach the pause screen (RMS $after)"

step "leave from the pause screen, still open after Mute"
abandon_from_pause
keys Escape
wait_exit 0
