#!/usr/bin/env bash
# The game's sound as actually mixed: run under SDL's disk audio driver with our
# own test tones in sound/ (music 440 Hz, the menu's move effect 1760 Hz, the
# exit effect 660 Hz for 2.5 s). The menu music is heard, the move effect is
# heard on top of it without cutting it, and Exit ends the game only after the
# exit effect has played.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools sox lame
start_xvfb
make_game_dir image lg sound

step "test tones"
tone() {  # tone FILE HERTZ SECONDS: lame keeps the gapless header music needs
    sox -q -n -r 44100 -c 2 "$WORK/tone.wav" synth "$3" sine "$2" vol 0.3 &&
        lame --quiet "$WORK/tone.wav" "$GAME_DIR/sound/$1" || fail "cannot make $1"
}
tone bg2.mp3 440 0.5
tone down.mp3 1760 0.4
tone gameover.mp3 660 2.5

RAW=$WORK/mixed.raw
start_at_menu SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW"
park_pointer
sleep 1.5

step "move effect over the music"
keys Down Down Down   # onto Exit; each move sounds
sleep 0.5

step "Exit waits for its sound"
start=$(date +%s.%N)
keys Return
wait_exit 0
took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {print b - a}')
awk -v t="$took" 'BEGIN {exit !(t >= 2.3)}' || fail "the game ended ${took}s after Exit; its sound lasts 2.5s"

step "mixed output"
band() {  # band FILTER: RMS of the output after the filter
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$RAW" -n $1 stat 2>&1 |
        awk '/^RMS +amplitude/ {print $3}'
}
all=$(band "")
music=$(band "sinc 300-600")
move=$(band "sinc 1400-2200")
leave=$(band "sinc 600-720")
# The last second: the exit sound plays and the music goes on under it.
music_late=$(band "trim -1 sinc 300-600")
echo "   RMS all $all, music $music (last second $music_late), move $move, exit $leave"
for pair in "all $all" "music $music" "move $move" "exit $leave" "music_late $music_late"; do
    set -- $pair
    awk -v v="$2" 'BEGIN {exit !(v > 0.01)}' || fail "the $1 sound is not in the output (RMS $2)"
done
