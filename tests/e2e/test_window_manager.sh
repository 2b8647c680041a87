#!/usr/bin/env bash
# Under a window manager (openbox): the window starts with its title bar on
# the screen; a size change keeps its top-left corner where the new size fits
# the screen and moves it just enough where it does not. The window never
# grows past the screen: a stored size larger opens at the largest that fits,
# and the file keeps the stored size until the player changes it. A size step never
# unmaps the window (no black frame, the focus stays), and presses a player
# makes one after another while the window grows are all served. A click that
# gives the window the focus counts as a click.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools openbox xprop

# frame_within SW SH: the window's frame lies within the SW x SH screen.
frame_within() {
    local x y w h
    read -r x y w h <<<"$(frame_geometry)"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$1" ] && [ $((y + h)) -le "$2" ] ||
        fail "the window's frame at $x,$y ${w}x$h is not within the ${1}x$2 screen"
}

# press_right_every_0.4s AXIS N SW SH: N presses of Right, 0.4 s apart as a
# player makes them, without waiting for the game in between. After each, the
# frame keeps its place on AXIS (x or y) where its size fits the SW x SH
# screen, and otherwise ends exactly at the screen's edge.
press_right_every_0.4s() {
    local axis=$1 n=$2 sw=$3 sh=$4 i x y w h x0 y0 w0 h0
    read -r x0 y0 w0 h0 <<<"$(frame_geometry)"
    for ((i = 1; i <= n; i++)); do
        xdo key Right || fail "xdotool key Right"
        sleep 0.3
        read -r x y w h <<<"$(frame_geometry)"
        if [ "$axis" = x ]; then
            [ "$y" -eq "$y0" ] || fail "a width step moved the window from y $y0 to $y"
            if [ $((x0 + w)) -le "$sw" ]; then
                [ "$x" -eq "$x0" ] || fail "the window moved from x $x0 to $x though ${w} wide fits"
            else
                [ $((x + w)) -eq "$sw" ] || fail "the frame ends at x $((x + w)), not at the screen's edge $sw"
            fi
        else
            [ "$x" -eq "$x0" ] || fail "a height step moved the window from x $x0 to $x"
            if [ $((y0 + h)) -le "$sh" ]; then
                [ "$y" -eq "$y0" ] || fail "the window moved from y $y0 to $y though ${h} high fits"
            else
                [ $((y + h)) -eq "$sh" ] || fail "the frame ends at y $((y + h)), not at the screen's edge $sh"
            fi
        fi
        sleep 0.1
    done
}

step "a window manager on a 1600 x 1400 screen"
start_xvfb 1600x1400
start_openbox
make_game_dir
write_config 3 400 400 1 1 3
watch_maps
start_game
wait_caption "Glomix - Menu"
frame_within 1600 1400

step "32 presses 0.4 s apart in the options: width, then height, to 1200"
keys Down Down Return
wait_caption "Glomix - Option"
keys Down
press_right_every_0.4s x 16 1600 1400
wait_window_size 1200 400
keys Down
press_right_every_0.4s y 16 1600 1400
wait_window_size 1200 1200
frame_within 1600 1400
# The window manager maps and unmaps the frame around the game's window: the
# only window on the screen was mapped once, at the start, and never unmapped.
maps=$(grep -c '^map ' "$WORK/map_watch.log")
unmaps=$(grep -c '^unmap ' "$WORK/map_watch.log")
[ "$unmaps" -eq 0 ] && [ "$maps" -eq 1 ] ||
    fail "windows were mapped $maps times and unmapped $unmaps times (once and never expected)"

step "a click that gives the window the focus counts"
xmessage -geometry +0+0 "another window" >/dev/null 2>&1 &
OTHER_PID=$!
e2e_on_exit() { kill "$OTHER_PID" 2>/dev/null; }
until_focus=$((SECONDS + E2E_WAIT))
while [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" != xmessage ]; do
    [ "$SECONDS" -lt "$until_focus" ] || fail "the other window never took the focus"
    sleep 0.05
done
# A click on the title leaves the options.
click_at 0.5 0.15
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
kill "$OTHER_PID" 2>/dev/null

step "1200 x 1200 stored on a 1920 x 1080 screen"
stop_xvfb
start_xvfb 1920x1080
start_openbox
step "1200 x 1200 stored on a 1920 x 1080 screen: opens at the largest size that fits"
write_config 3 1200 1200 1 1 3
start_game
wait_caption "Glomix - Menu"
frame_within 1920 1080
read -r w h <<<"$(window_size)"
[ "$w" -eq 1200 ] && [ "$h" -lt 1080 ] || fail "the window opened at ${w}x$h"
read -r x y _ fh <<<"$(frame_geometry)"

step "the file keeps the stored height until the player changes it"
keys Down Down Return
wait_caption "Glomix - Option"
keys Escape
wait_caption "Glomix - Menu"
[ "$(line_of glomix.ini 5)" = 1200 ] || fail "glomix.ini holds height $(line_of glomix.ini 5), not 1200"

# step_size KEY: presses KEY and waits until the window has another size.
step_size() {
    local before
    before=$(window_size)
    keys "$1"
    until=$((SECONDS + E2E_WAIT))
    while [ "$(window_size)" = "$before" ] && [ "$SECONDS" -lt "$until" ]; do sleep 0.05; done
    [ "$(window_size)" != "$before" ] || fail "$1 on the height row left the window at $before"
    wait_still
}

step "a height step up fills the screen's height and no more, the title bar at the top"
keys Return   # Option is still selected
wait_caption "Glomix - Option"
# Where the frame was known when the window opened it already fills the
# height; a step down first leaves room to grow either way.
keys Down Down
step_size Left
step_size Right
[ "$fh" -lt 1080 ] && step_size Right
read -r x2 y2 w2 h2 <<<"$(frame_geometry)"
[ "$x2" -eq "$x" ] && [ "$y2" -eq 0 ] && [ "$h2" -eq 1080 ] ||
    fail "the frame is at $x2,$y2 ${w2}x$h2, not at $x,0 filling the height"
keys Right
frame_within 1920 1080
keys Escape
wait_caption "Glomix - Menu"
read -r _ h3 <<<"$(window_size)"
[ "$(line_of glomix.ini 5)" = "$h3" ] || fail "glomix.ini holds height $(line_of glomix.ini 5), the window is $h3 high"
keys Escape
wait_exit 0
