#!/usr/bin/env bash
# Files that are not plain files cost nothing: with a FIFO, or a link to
# /dev/zero, in place of each kind of data file (the settings, the language
# file, the high scores, the icon, a BMP and the PNG picture, an effect and the
# music), the game starts, plays with them missing, keeps its memory small,
# ends on the close box within 2 s and leaves the odd file as it was. A normal
# exit with a FIFO for a sound ends as soon, too.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

MEMORY_BOUND_KB=$((96 * 1024))    # the game itself peaks near 25 MB here
CLOSE_WITHIN_MS=2000

# wait_gone MS: the game has ended within MS milliseconds, with code 0.
wait_gone() {
    local until rc
    until=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000))
    while game_alive && in_time "$until"; do sleep 0.02; done
    game_alive && fail "the game is still running $1 ms later"
    wait "$GAME_PID"
    rc=$?
    GAME_PID=""
    WID=""
    [ "$rc" -eq 0 ] || fail "exit code $rc, expected 0"
}

# odd KIND FILE: FILE of the game folder replaced by a FIFO or a link to /dev/zero.
odd() {
    rm -rf "${GAME_DIR:?}/$2"
    case $1 in
        fifo) mkfifo "$GAME_DIR/$2" ;;
        zero) ln -s /dev/zero "$GAME_DIR/$2" ;;
    esac
}

still_odd() {
    case $1 in
        fifo) [ -p "$GAME_DIR/$2" ] ;;
        zero) [ "$(readlink "$GAME_DIR/$2")" = /dev/zero ] ;;
    esac || fail "$2 was replaced"
}

# Starts the game, opens a game and drops pairs (each drop sounds down.mp3,
# the game's music is bg1.mp3): two, or with a sound file in question as many
# as fit in PLAY_ON_MS, long enough for a reader that never stops to show in
# the memory. Then checks the peak memory.
PLAY_ON_MS=5000
start_and_play() {
    local until drops=0
    start_at_menu
    keys Return
    wait_caption "Glomix - Play"
    until=$((${EPOCHREALTIME//[!0-9]/} + PLAY_ON_MS * 1000))
    while ((drops < 2)) || { [[ $1 == sound/* ]] && ((drops < 12)) && in_time "$until"; }; do
        keys Down
        wait_still
        in_name_entry && break
        drops=$((drops + 1))
    done
    local peak
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$GAME_PID/status")
    echo "   peak memory ${peak:-unknown} kB after $drops drops"
    [ -n "$peak" ] && [ "$peak" -le "$MEMORY_BOUND_KB" ] || fail "peak memory ${peak:-unknown} kB"
}

for kind in fifo zero; do
    for file in glomix.ini lg/zh_cn.lg highscore.db image/icon.png image/menu.bmp image/ball.png \
        sound/down.mp3 sound/bg1.mp3; do
        step "$file as a $kind"
        make_game_dir
        odd "$kind" "$file"
        start_and_play "$file"
        close_box
        wait_gone "$CLOSE_WITHIN_MS"
        still_odd "$kind" "$file"
    done
done

# leave_to_menu: back to the menu from a game, through the pause screen, or
# from the name entry when the drops have ended the game.
leave_to_menu() {
    wait_still
    if in_name_entry; then
        keys Escape Escape   # the first empties the name, the second leaves without one
        wait_caption "Glomix - Menu"
    else
        keys Escape
        wait_caption "Glomix - Pause"
        abandon_from_pause
    fi
}

for file in sound/down.mp3 sound/bg1.mp3; do
    step "$file as a fifo, and a normal exit"
    make_game_dir
    odd fifo "$file"
    start_and_play "$file"
    leave_to_menu
    keys Escape
    wait_gone "$CLOSE_WITHIN_MS"
    still_odd fifo "$file"
done
