#!/usr/bin/env bash
# The game on Wayland, under the weston compositor (its X11 backend inside
# Xvfb gives it a keyboard and a pointer). Natively (SDL's wayland driver, no
# X display at all): the window shows in weston's output, the pointer resting
# where it appears changes no row, keys reach it, a whole game is played and
# Escape ends it with code 0. Under XWayland (weston --xwayland, SDL's x11
# driver): the window shows, and size steps keep its place. Where no window
# can be drawn into, the game says so and ends with code 1. On an output at
# scale 2 the game draws at the output's pixels: its text as sharp as at
# scale 1, and the pointer picks the rows it is over.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools weston

# desktop: the empty output, for telling the game's window from it, once it
# stays the same for a second (weston fades its desktop in).
desktop() {
    local i
    for ((i = 0; i < E2E_WAIT; i++)); do
        probe still "$OUTPUT_WID" 300 $((E2E_WAIT * 1000)) "$WORK/desktop.rgb" ||
            fail "weston's output never came to rest"
        sleep 1
        probe still "$OUTPUT_WID" 300 $((E2E_WAIT * 1000)) "$WORK/output.rgb" ||
            fail "weston's output never came to rest"
        cmp -s "$WORK/desktop.rgb" "$WORK/output.rgb" && return 0
    done
    fail "weston's desktop never came to rest"
}

# still: waits until weston's output shows the same picture for a while (the
# game in it idles) and leaves in SHOT the window's client area, CONTENT
# pixels square (default 400): the bottom of what differs from the desktop,
# below the title bar. Sets CONTENT_X and CONTENT_Y, where it lies.
still() {
    local rc box x1 y1 x2 y2 size=${CONTENT:-400}
    probe still "$OUTPUT_WID" 300 $((E2E_WAIT * 1000)) "$WORK/output.rgb"
    rc=$?
    [ "$rc" -eq 0 ] || fail "weston's output never came to rest (x_probe still: $rc)"
    SHOT=$WORK/output.rgb
    shot_size "$PROBE_OUT"
    probe changed "$SHOT" "$WORK/desktop.rgb" "$SHOT_W" || fail "cannot compare with the desktop"
    box=$PROBE_OUT
    [ "$box" != none ] || return 0
    read -r x1 y1 x2 y2 <<<"$box"
    [ $((x2 - x1)) -ge "$size" ] && [ $((y2 - y1)) -ge "$size" ] || return 0
    CONTENT_X=$x1
    CONTENT_Y=$((y2 - size))
    convert -size "${SHOT_W}x$SHOT_H" -depth 8 "rgb:$SHOT" -crop "${size}x$size+$CONTENT_X+$CONTENT_Y" \
        -depth 8 "rgb:$WORK/shot.rgb" || fail "cannot crop the window"
    SHOT=$WORK/shot.rgb
    shot_size "$size $size"
}

# edge_share: of the pixels of the menu's item text (yellow and red, from 0.55
# to 0.95 of the height) in the last picture, the percentage that lie on the
# text's soft edges rather than in its full colour. The sharper the text, the
# fewer: a picture stretched from fewer pixels has edges twice as wide.
edge_share() {
    python3 - "$SHOT" "$SHOT_W" <<'PY'
import sys
data, w = open(sys.argv[1], "rb").read(), int(sys.argv[2])
h = len(data) // (w * 3)
full = edge = 0
for y in range(int(h * 0.55), int(h * 0.95)):
    for x in range(w):
        r, g, b = data[(y * w + x) * 3:(y * w + x) * 3 + 3]
        if b > 0x70:
            continue
        full += max(r, g) >= 0xE8
        edge += 0x60 <= max(r, g) < 0xE8
print(round(100 * edge / max(full + edge, 1)))
PY
}

# Keys go to weston's output window, which hands them to the window it gave
# the keyboard; the picture is the game's, cut from the output (press and
# expect_selected, lib.sh).
REST=still

# expect_menu ITEM: weston's output shows the menu with ITEM selected.
expect_menu() {
    expect_selected "$1" "weston's output, the menu"
}

# wait_menu SIZE: waits until weston's output shows the game's menu, drawn
# SIZE pixels square.
wait_menu() {
    local until=$((SECONDS + E2E_WAIT))
    while :; do
        still
        [ "$SHOT_W" -eq "$1" ] && [[ "$(selected_row)" =~ ^[1-4]$ ]] && break
        game_alive || fail "the game ended before showing its window"
        [ "$SECONDS" -lt "$until" ] || fail "weston's output never showed the menu drawn at $1 x $1 pixels"
    done
}

start_xvfb
start_weston 500x500
step "weston on a 500 x 500 output"
desktop
make_game_dir
write_config 3 400 400 1 1 20
probe focus "$OUTPUT_WID" 5000 || fail "weston's output window takes no focus"

step "the window appears under the pointer resting over its rows"
# Wherever weston puts the 400 x 400 window, it lies under this point.
xdo mousemove --window "$OUTPUT_WID" 250 290 || fail "mousemove"
start_command env -C "$GAME_DIR" "${WAYLAND_ENV[@]}" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "$GAME_BIN"
wait_menu 400
expect_menu 1
sharp_at_1=$(edge_share)

step "keys reach the game"
press Down
expect_menu 2
press Up

step "a whole game"
press Return
expect_play_board_at_size
for ((pairs = 0; pairs < 120; pairs++)); do
    in_name_entry && break
    press Down
    game_alive || fail "the game ended during play"
done
in_name_entry || fail "the game did not end after 120 pairs"
echo "   the game ended after $pairs pairs"
press Escape Escape   # empty the name, then leave without recording
expect_menu 1
xdo key Escape || fail "xdotool key Escape"
wait_exit 0
expect_file highscore.db '0\r\n'

step "no way to draw into a window: a message and exit code 1, never an unseen game"
# Without an EGL driver SDL's renderer, through which a Wayland window shows
# its pixels, cannot start.
start_command env -C "$GAME_DIR" "${WAYLAND_ENV[@]}" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
    __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json "$GAME_BIN"
wait_exit 1
grep -q "^glomix: cannot .* window on this display (wayland)" "$WORK/game.log" ||
    fail "no message about the window: $(tail -n 3 "$WORK/game.log")"

step "an output at scale 2: drawn at its pixels, the pointer on the right rows"
stop_desktop
start_weston 500x500 --scale=2
desktop
probe focus "$OUTPUT_WID" 5000 || fail "weston's output window takes no focus"
xdo mousemove --window "$OUTPUT_WID" 999 999 || fail "mousemove"
start_command env -C "$GAME_DIR" "${WAYLAND_ENV[@]}" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "$GAME_BIN"
CONTENT=800
wait_menu 800
expect_menu 1
sharp_at_2=$(edge_share)
echo "   soft edges of the menu's text: $sharp_at_1 % of its pixels at scale 1, $sharp_at_2 % at scale 2"
[ "$sharp_at_2" -le "$sharp_at_1" ] || fail "the text at scale 2 is softer than at scale 1"
# (On Wayland the pointer's first report after the window appeared is taken
# for a resting pointer's: the move that follows it counts.)
xdo mousemove --window "$OUTPUT_WID" $((CONTENT_X + 390)) $((CONTENT_Y + 560)) || fail "mousemove"
xdo mousemove --window "$OUTPUT_WID" $((CONTENT_X + 400)) $((CONTENT_Y + 560)) || fail "mousemove"
expect_menu 2
xdo mousemove --window "$OUTPUT_WID" $((CONTENT_X + 400)) $((CONTENT_Y + 720)) || fail "mousemove"
expect_menu 4
press Return
wait_exit 0
CONTENT=400

stop_desktop
start_weston 1000x900 --xwayland
step "XWayland: the window shows and keeps its place through size steps"
# The seat's pointer off weston's output, over no window.
xdo mousemove 1599 1399 || fail "mousemove"
export DISPLAY=$XWAYLAND_DISPLAY
start_probe
write_config 3 400 400 1 1 3
start_at_menu
wait_still
expect_color 0.25 0.55 0.75 0.65 FC5454 40 "Play selected"
# weston gives the keyboard to the window it shows, and takes it back from
# any X client that sets it behind its back: keys go once weston has.
until=$((SECONDS + E2E_WAIT))
while [ "$(xdotool getwindowfocus 2>/dev/null)" != "$WID" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "weston never gave the game the keyboard"
    sleep 0.05
done
origin=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
send_keys Down Down Return
wait_caption "Glomix - Option"
send_keys Down Right
wait_window_size 450 400
send_keys Right
wait_window_size 500 400
send_keys Down Right
wait_window_size 500 450
now=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
[ "$now" = "$origin" ] || fail "three size steps moved the window from $origin to $now"
send_keys Escape
wait_caption "Glomix - Menu"
send_keys Escape
wait_exit 0
