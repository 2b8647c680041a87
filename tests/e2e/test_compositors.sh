#!/usr/bin/env bash
# The game under the compositors players run, each natively on Wayland (SDL's
# wayland driver, no X display) and through XWayland (SDL's x11 driver), as one
# table of cases. Each compositor runs nested in an Xvfb of its own (its output
# a window there, which gives it a keyboard and a pointer), inside mount and
# network namespaces of its own, so the X displays it and its XWayland pick
# never meet another X server's. In every case: the menu shows in a window
# with a title bar and keys reach it; a game is played and left from the pause
# screen; in the options, a pointer that rested on the desktop below the window
# while the height steps up to the top changes no row as the window grows
# under it; width and height at the top keep the window, frame included, within
# the output; the compositor's close ends the game with code 0. Under KWin natively, a maximize is undone and the window keeps its
# size. A compositor that is not installed skips its cases (exit 77 when any
# was skipped and none failed).
#
# Everything is read from the compositor's output as a picture: the game's
# window is what differs from the empty desktop, and its rows are found by
# their text colours.

# compositor, mode, the compositor's close (alt-f4, or a click on the close
# box at the frame's top right corner), whether the window, grown to the top,
# is judged to stay within the output or by its size alone, and optionally
# how the compositor is set up. The game cannot move its window on Wayland, and
# weston's XWayland does not move a window on request either; where the
# compositor does not keep a growing window on the output itself (weston and
# KWin keep its corner, mutter 48 moves it only part of the way) only the size
# is judged. KWin "undecorated" loads no window
# decoration (a KDE without Breeze): it asks windows to draw their own frame,
# which the game then takes from libdecor.
CASES=(
    "weston native close-box size-only"
    "weston xwayland close-box size-only"
    "mutter native alt-f4 size-only"
    "mutter xwayland alt-f4 within"
    "kwin native alt-f4 size-only"
    "kwin native alt-f4 size-only undecorated"
    "kwin xwayland alt-f4 within"
)
OUT_W=1000
OUT_H=800

# breeze_installed: KDE's window decoration, Breeze (kwin-style-breeze), is
# there for KWin to load: KWin 6's plugin or KWin 5's.
breeze_installed() {
    local dir
    for dir in /usr/lib /usr/lib64 /usr/lib/*-linux-gnu; do
        compgen -G "$dir/qt[56]/plugins/org.kde.kdecoration[23]/*breeze*" >/dev/null && return 0
    done
    return 1
}

if [ "${1:-}" != --case ]; then
    # The table: each case in namespaces of its own.
    failed=0
    skipped=0
    for c in "${CASES[@]}"; do
        read -r compositor mode _ _ setup <<<"$c"
        name="$compositor $mode${setup:+ $setup}"
        # E2E_CASES (a pattern, say "weston*") runs some cases alone.
        # shellcheck disable=SC2053
        [[ "$name" == ${E2E_CASES:-*} ]] || continue
        binary=$compositor
        [ "$compositor" = kwin ] && binary=kwin_wayland
        if ! command -v "$binary" >/dev/null; then
            echo "SKIP $name: $binary is not installed"
            skipped=$((skipped + 1))
            continue
        fi
        # A KDE desktop brings Breeze, and these cases expect its frame; where
        # KWin has it not they are skipped (KWin 5 then frames no window at
        # all). The undecorated case plays a KWin told to load no decoration,
        # which asks windows to frame themselves, as KWin 6 does without one.
        if [ "$compositor" = kwin ] && [ -z "$setup" ] && ! breeze_installed; then
            echo "SKIP $name: KDE's window decoration Breeze (kwin-style-breeze) is not installed"
            skipped=$((skipped + 1))
            continue
        fi
        echo "== $name"
        if ! unshare --mount --net true 2>/dev/null; then
            echo "FAIL: no mount and network namespace can be made here (unshare --mount --net)" >&2
            exit 1
        fi
        started=$SECONDS
        unshare --mount --net dbus-run-session -- bash "$0" --case "$c" "$@" 2> >(grep -v 'Failed to set fd limit' >&2) ||
            failed=$((failed + 1))
        echo "   ($((SECONDS - started)) s)"
    done
    [ "$failed" -eq 0 ] || exit 1
    [ "$skipped" -eq 0 ] || exit 77
    exit 0
fi

read -r COMPOSITOR MODE CLOSE KEPT_IN SETUP <<<"$2"
# The least a title bar takes: the compositor's own (Breeze, mutter's and
# weston's for X windows) or libdecor's.
TITLE=20
# How far a pixel differs from the desktop to count as the window's: enough
# to leave out the faint ends of a frame's shadow; on KWin's black desktop
# little enough to see the dark foot of the game's pictures.
TOLERANCE=24
[ "$COMPOSITOR" = kwin ] && TOLERANCE=4
shift 2
# A fresh /tmp/.X11-unix: the X servers started here see only each other.
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || { echo "cannot mount /tmp/.X11-unix" >&2; exit 1; }
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
TEST_NAME="test_compositors.$COMPOSITOR.$MODE${SETUP:+.$SETUP}"

# output_picture: waits until the output shows the same picture for a while
# (the game in it idles), and leaves it in SHOT. Sets BOX to "X1 Y1 X2 Y2",
# the part of the output that differs from the empty desktop: the game's
# window with its frame ("none" before there is a desktop to compare with, or
# without a window).
output_picture() {
    probe still "$OUTPUT_WID" 300 $((E2E_WAIT * 1000)) "$WORK/shot.rgb" ||
        fail "the output never came to rest (x_probe still: $?)"
    SHOT=$WORK/shot.rgb
    shot_size "$PROBE_OUT"
    BOX=none
    [ -f "$WORK/desktop.rgb" ] || return 0
    probe changed "$SHOT" "$WORK/desktop.rgb" "$SHOT_W" "$TOLERANCE" || fail "cannot compare with the desktop"
    BOX=$PROBE_OUT
}

# window_box: as BOX, failing when the output shows no window.
window_box() {
    [ "$BOX" != none ] || fail "the output shows no window"
}

# Keys go to the output window, which hands them to the window it gave the
# keyboard; the picture is the whole output, the game's window in it BOX
# (press, expect_selected and text_lines, lib.sh).
REST=output_picture

# expect_selected ROW WHAT [LINES]: the output comes to show row ROW drawn
# selected (among LINES lines of text, where given) within E2E_WAIT. An
# output at rest does not tell whether the game has answered the last key
# yet: on a busy machine it may still show the screen before, whose pictures
# can hold a red line too. A selection that moved wrongly stays where it went,
# so waiting for the right one hides no fault.
expect_selected() {
    local until
    deadline until
    while :; do
        output_picture
        [ "$(selected_row)" = "$1" ] && { [ -z "${3:-}" ] || [ "$(text_lines | wc -l)" -eq "$3" ]; } && return 0
        in_time "$until" ||
            fail "$2: row $(selected_row) is drawn selected, not row $1${3:+ of $3 lines} (lines: $(text_lines | tr '\n' ';'))"
    done
}

# point_at X Y: the seat's pointer to that place of the output.
point_at() {
    xdo mousemove --window "$OUTPUT_WID" "$1" "$2" || fail "mousemove"
}

# expect_whole_window W H: the output shows the whole window at a client size
# of W x H with a title bar above it: what differs from the desktop is at least
# W wide and H + TITLE high (a window partly off the output shows less of
# itself; the frame's shadows, where a compositor draws them, may be cut).
expect_whole_window() {
    local x1 y1 x2 y2
    output_picture
    window_box
    read -r x1 y1 x2 y2 <<<"$BOX"
    [ $((x2 - x1)) -ge "$1" ] && [ $((y2 - y1)) -ge $(($2 + TITLE)) ] ||
        fail "the output shows $((x2 - x1)) x $((y2 - y1)) of the window at $x1,$y1, not ${1}x$2 with a title bar of $TITLE"
}

step "$COMPOSITOR on a ${OUT_W} x ${OUT_H} output, the game $MODE"
start_xvfb $((OUT_W + 200))x$((OUT_H + 200))
case $COMPOSITOR in
    weston) start_weston ${OUT_W}x$OUT_H $([ "$MODE" = xwayland ] && echo --xwayland) ;;
    mutter) start_mutter ${OUT_W}x$OUT_H ;;
    kwin) start_kwin ${OUT_W}x$OUT_H "$SETUP" ;;
esac
probe focus "$OUTPUT_WID" 5000 || fail "the output window takes no focus"
point_at $((OUT_W - 2)) $((OUT_H - 2))
# The empty desktop, once it stays the same for a second (a compositor may
# paint its background a while after it starts).
output_picture
for ((i = 0; i < E2E_WAIT; i++)); do
    cp "$SHOT" "$WORK/desktop.rgb"
    sleep 1
    output_picture
    cmp -s "$SHOT" "$WORK/desktop.rgb" && break
done
make_game_dir
write_config 3 400 400 1 1 3
if [ "$MODE" = native ]; then
    start_command env -C "$GAME_DIR" "${WAYLAND_ENV[@]}" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "$GAME_BIN"
else
    start_command env -C "$GAME_DIR" "${XWAYLAND_ENV[@]}" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$GAME_BIN"
fi

step "the menu shows"
until=$((SECONDS + E2E_WAIT))
while :; do
    game_alive || fail "the game ended: $(tail -n 3 "$WORK/game.log")"
    output_picture
    [ "$(selected_row)" = 1 ] && [ "$(text_lines | wc -l)" -eq 4 ] && break
    [ "$SECONDS" -lt "$until" ] || fail "the output never showed the menu (window at $BOX; lines: $(text_lines | tr '\n' ';'))"
done
window_box
read -r x1 y1 x2 y2 <<<"$BOX"
FRAME_W=$((x2 - x1 - 400))
FRAME_H=$((y2 - y1 - 400))
echo "   the window and its frame: $((x2 - x1)) x $((y2 - y1)) at $x1,$y1"
[ "$FRAME_W" -ge 0 ] && [ "$FRAME_H" -ge 0 ] || fail "the window shows smaller than 400 x 400"
[ "$FRAME_H" -ge "$TITLE" ] || fail "the window shows no title bar: $((x2 - x1)) x $((y2 - y1)) for 400 x 400"

step "keys reach the game"
press Down
expect_selected 2 "after Down"
press Up

step "a game: six pairs dropped, then Return menu on the pause screen"
# Six pairs cannot fill a column: the game runs until it is left.
press Return
for ((pairs = 0; pairs < 6; pairs++)); do
    press Left Down
    game_alive || fail "the game ended during play"
done
press Escape
ROWS_FROM=20
expect_selected 1 "the pause screen with its seven rows" 7
press Down Return Escape Escape   # the name entry: empty the name, leave without recording
ROWS_FROM=50
expect_selected 1 "back at the menu with its four items" 4

step "the height steps up under a pointer that rested on the desktop below"
# The pointer rests on the desktop first, then is parked in the window's path.
point_at $(((x1 + x2) / 2)) $((OUT_H - 10))
sleep 0.3
point_at $(((x1 + x2) / 2)) $((y2 + 60))
press Down Down Return
ROWS_FROM=25
expect_selected 1 "the options open"
press Down Down
expect_selected 3 "Height chosen"
# One step a second, up to the settings' top (1200): the window grows under
# the pointer, then stops at the room the screen has.
for ((h = 450; h <= 1200; h += 50)); do
    xdo key Right || fail "xdotool key Right"
    sleep 1
    expect_selected 3 "the height stepped to $h"
done

step "the width steps up to the top; the window stays within the output"
press Up
for ((w = 450; w <= 1200; w += 50)); do press Right; done
expect_selected 2 "Width at the top"
xdo key Escape || fail "xdotool key Escape"
ROWS_FROM=50
sleep 1
# What the window took is what the file keeps now: the player stepped both.
room_w=$(line_of glomix.ini 4)
room_h=$(line_of glomix.ini 5)
echo "   the window at the top: $room_w x $room_h"
[ "$room_w" -le "$OUT_W" ] && [ $((room_h + TITLE)) -le "$OUT_H" ] && [ "$room_h" -gt $((OUT_H - 100)) ] ||
    fail "the window took $room_w x $room_h on a $OUT_W x $OUT_H output"
if [ "$KEPT_IN" = within ]; then
    expect_whole_window "$room_w" "$room_h"
else
    output_picture
    echo "   the output shows $BOX of the window (its size alone is judged here)"
fi

step "width and height step back down"
# Keys without a look at the rows: the grown window may reach past the
# output. Each waits for the output to rest: a size step drops the input
# queued meanwhile.
# shellcheck disable=SC2046
press Return Down $(printf 'Left %.0s' $(seq 14)) Down $(printf 'Left %.0s' $(seq 10)) Escape
expect_selected 3 "back at the menu"
[ "$(line_of glomix.ini 4)" -le 450 ] && [ "$(line_of glomix.ini 5)" -le 400 ] ||
    fail "glomix.ini holds $(line_of glomix.ini 4) x $(line_of glomix.ini 5) after the steps down"

if [ "$COMPOSITOR $MODE" = "kwin native" ]; then
    step "a maximize is undone and the window keeps its size"
    echo 'workspace.activeClient.setMaximize(true, true);' >"$WORK/maximize.js"
    id=$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript string:"$WORK/maximize.js" | awk '/int32/ {print $2}')
    [ -n "$id" ] || fail "KWin's scripting did not load the script"
    # (KWin 6 names the script's object /Scripting/ScriptN, KWin 5 /N.)
    dbus-send --session --print-reply --dest=org.kde.KWin "/Scripting/Script$id" org.kde.kwin.Script.run >/dev/null 2>&1 ||
        dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null ||
        fail "KWin's scripting did not run the script"
    sleep 1
    w=$(line_of glomix.ini 4)
    h=$(line_of glomix.ini 5)
    expect_whole_window "$w" "$h"
    read -r mx1 my1 mx2 my2 <<<"$BOX"
    [ $((mx2 - mx1)) -le $((w + FRAME_W)) ] && [ $((my2 - my1)) -le $((h + FRAME_H)) ] ||
        fail "the window stayed maximized: $((mx2 - mx1)) x $((my2 - my1)), not $w x $h"
    expect_selected 3 "the menu after the maximize"
fi

step "the compositor's close ends the game"
case $CLOSE in
    alt-f4) xdo key alt+F4 || fail "xdotool key alt+F4" ;;
    close-box)
        # The pointer comes to the close box across the title bar, as a
        # player's does: weston's frame around an X window acts on where the
        # pointer last moved within it, and a pointer that jumped straight
        # onto the box from outside the frame would click where it entered.
        # It comes in steps, each let come to rest before the next, and the
        # button is held a moment, as a player's hand does.
        output_picture
        window_box
        read -r x1 y1 x2 y2 <<<"$BOX"
        click_close_box() {
            local x
            # From outside the output, whose window weston's pointer then
            # enters afresh.
            xdo mousemove $((OUT_W + 100)) $((OUT_H + 100)) || fail "mousemove"
            sleep 0.3
            for x in $(((x1 + x2) / 2)) $((x2 - 40)) $((x2 - 24)) $((x2 - 14)); do
                point_at "$x" $((y1 + 12))
                output_picture
            done
            xdo mousedown 1 || fail "mousedown"
            sleep 0.1
            xdo mouseup 1 || fail "mouseup"
        }
        click_close_box
        # Under weston 10 (Debian 12) such a click now and then leaves the
        # game idling in its menu, the output then drawing its pointer away
        # from the close box the X server's pointer was sent to, as if
        # weston's pointer missed a move. Such a click is made once more, and
        # said so; a game that ignores the close fails the same.
        for ((i = 0; i < 50; i++)); do
            game_alive || break
            sleep 0.1
        done
        if game_alive; then
            echo "   the game still runs 5 s after the click (pointer at $(xdotool getmouselocation | cut -d' ' -f1-2)): clicked again"
            click_close_box
        fi
        ;;
esac
wait_exit 0
