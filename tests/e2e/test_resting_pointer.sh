#!/usr/bin/env bash
# A pointer resting over the window is no pointer move: when the window
# appears under it (start-up, a size step in the options and pause screens,
# the desktop showing the window again) the screens keep their keyboard
# selection and the pair stays put, so the next key acts where the player
# meant. A real move still counts, even right after the window appeared.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
write_config 3 400 400 1 1 3

# press KEYSYM...: real key presses that leave the pointer where it is;
# returns once the game has read them.
press() {
    focus_window
    send_keys "$@"
}

# rest_at FX FY: a real pointer move to a fraction of the client area, where
# the pointer then rests.
rest_at() {
    pointer_to "$1" "$2"
}

# red_rows Y...: for each fraction of the height, the pixels of the selected
# colour in a band around it (the label and value of one row), in the last grab.
red_rows() {
    # Whole pixels x and y with 0.05 w <= x < 0.95 w and (Y - 0.03) h <= y < (Y + 0.03) h.
    # shellcheck disable=SC2046
    count_color $(awk -v w="$SHOT_W" -v h="$SHOT_H" -v ys="$*" '
        function up(v) { return v == int(v) ? v : int(v) + 1 }
        BEGIN { n = split(ys, y, " ")
                for (i = 1; i <= n; i++)
                    print up(0.05 * w), up((y[i] - 0.03) * h), up(0.95 * w), up((y[i] + 0.03) * h), "FC5454" }')
}

# selected_row ROWS...: the one row drawn selected in the last grab (1-based
# among the given fractions of the height), or "none" when not exactly one row is.
selected_row() {
    local counts found=none n=0 count
    counts=$(red_rows "$@")
    for count in $counts; do
        n=$((n + 1))
        if [ "$count" -ge 40 ]; then
            [ "$found" = none ] || { echo none; return; }
            found=$n
        elif [ "$count" -ne 0 ]; then
            echo none
            return
        fi
    done
    echo "$found"
}

# expect_selected ROW Y...: once the screen has settled (the window may just
# have been re-created and not yet drawn), row ROW alone is drawn selected.
expect_selected() {
    local want=$1 got
    shift
    wait_still
    got=$(selected_row "$@")
    [ "$got" = "$want" ] || fail "row $got is drawn selected, not row $want"
}

# size_steps ROWS_Y WIDTH_ROW: with the pointer resting over each row in turn,
# the keyboard selects the width row, Right widens the window by one step
# (re-created under the resting pointer) and Left narrows it again.
size_steps() {
    local rows=($1) width_row=$2 row moves
    for ((row = 1; row <= ${#rows[@]}; row++)); do
        step "pointer resting over row $row, width up and down"
        rest_at 0.5 "${rows[$((row - 1))]}"
        expect_selected "$row" "${rows[@]}"
        moves=""
        [ "$row" -lt "$width_row" ] && moves=$(printf 'Down %.0s' $(seq $((width_row - row))))
        [ "$row" -gt "$width_row" ] && moves=$(printf 'Up %.0s' $(seq $((row - width_row))))
        # shellcheck disable=SC2086
        press $moves Right
        wait_size 450 400
        expect_selected "$width_row" "${rows[@]}"
        press Left
        wait_size 400 400 3
    done
}

# occupied_entry_cells: which of the cells of columns 4..10 in the entry row
# hold a ball, as a string of 0 and 1 (an empty cell shows the background).
occupied_entry_cells() {
    local x out=""
    grab
    for x in 4 5 6 7 8 9 10; do
        if [ "$(cell_digest "$x" 3)" = "$EMPTY_CELL" ]; then out+=0; else out+=1; fi
    done
    echo "$out"
}

# A bare Xvfb puts the pointer back in the middle of the screen whenever its
# last client leaves; an idle client keeps it where it is put between games.
xdotool sleep 600 >/dev/null 2>&1 &
HOLDER=$!
trap 'rc=$?; kill "$HOLDER" 2>/dev/null; (exit $rc); e2e_cleanup' EXIT

step "learn where the window appears"
xdo mousemove 1599 1399
start_at_menu
find_window
origin=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
press Escape
wait_exit 0

step "start-up under a pointer resting over HighScore"
xdo mousemove $((${origin% *} + 200)) $((${origin#* } + 280))
start_at_menu
wait_still
menu_rows=(0.6 0.7 0.8 0.9)
expect_selected 1 "${menu_rows[@]}"

step "open the options with the keyboard"
press Down Down Return
wait_caption "Glomix - Option"
size_steps "0.35 0.45 0.55 0.65 0.75 0.85" 2
press Escape
wait_caption "Glomix - Menu"
expect_config

step "open the pause screen with the keyboard"
press Up Up Return
wait_caption "Glomix - Play"
wait_still
EMPTY_CELL=$(cell_digest 4 3)
press Escape
wait_caption "Glomix - Pause"
size_steps "0.3 0.4 0.5 0.6 0.7 0.8 0.9" 3

step "resume with the pointer resting over column 8"
rest_at 0.75 0.5
expect_selected 3 0.3 0.4 0.5 0.6 0.7 0.8 0.9
press Escape
wait_still
expect_config
[ "$(occupied_entry_cells)" = 0011000 ] || fail "the pair is not in columns 6 and 7: $(occupied_entry_cells)"

step "the desktop shows the window again under the resting pointer"
find_window
xdo windowunmap --sync "$WID" && xdo windowmap --sync "$WID" || fail "could not hide and show the window"
wait_still
[ "$(occupied_entry_cells)" = 0011000 ] || fail "the pair moved when the window appeared: $(occupied_entry_cells)"

step "a real move right after the window appeared counts, once"
xdo windowunmap --sync "$WID" && xdo windowmap --sync "$WID" || fail "could not hide and show the window"
xdo mousemove --window "$WID" 340 200 || fail "mousemove"
wait_still
# One message, one step toward column 9.
[ "$(occupied_entry_cells)" = 0001100 ] || fail "the pair is not in columns 7 and 8: $(occupied_entry_cells)"

step "leave the game"
press Escape
wait_caption "Glomix - Pause"
press Down Return
wait_name_entry
press Escape Escape
wait_caption "Glomix - Menu"
press Escape
wait_exit 0
expect_config
