#!/usr/bin/env bash
# Every text stays inside its box at the smallest, the largest and the most
# lopsided window sizes the options allow: the menu items, the options and
# pause titles, labels and values (a label in the left half of its row, its
# value in the right half), the score above the board, the name prompt and
# the frames-per-second figure in its corner box. Checked by the pixels of the
# texts' own colours, which no background picture has.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir

# The ink of each text's colour: anti-aliased small text has few pixels of
# exactly its colour (see x_probe count).
item=~FCFC54 selected=~FC5454 title=~5454FC figure=~FCFCFC
score=~FCFCFC  # the colour of stage 1, as the figure's

# text_in_box WHAT FX1 FY1 FX2 FY2 RRGGBB...: in the last picture, the text in
# these colours in the box (fractions of the window) lies inside it: some of
# its pixels are in the box, none in its outermost two columns on either side.
# A text too wide for its box, centred in it, covers those columns; one cut by
# the window's edge too. (Rows of text are packed as tight as their font: a
# row's letters may touch the top and bottom of its band.)
text_in_box() {
    local what=$1 box colour args=() counts inside=0 edge=0 i=0 n
    box=$(awk -v w="$SHOT_W" -v h="$SHOT_H" -v a="$2" -v b="$3" -v c="$4" -v d="$5" \
        'BEGIN {print int(a * w), int(b * h), int(c * w), int(d * h)}')
    read -r x1 y1 x2 y2 <<<"$box"
    shift 5
    for colour in "$@"; do
        args+=("$x1" "$y1" "$x2" "$y2" "$colour"
            "$x1" "$y1" $((x1 + 2)) "$y2" "$colour" $((x2 - 2)) "$y1" "$x2" "$y2" "$colour")
    done
    counts=$(count_color "${args[@]}")
    for n in $counts; do
        if [ $((i % 3)) -eq 0 ]; then inside=$((inside + n)); else edge=$((edge + n)); fi
        i=$((i + 1))
    done
    [ "$inside" -ge 3 ] || fail "$what: no text in its box ($box) at ${SHOT_W}x$SHOT_H"
    [ "$edge" -eq 0 ] || fail "$what: the text reaches the edge of its box ($box) at ${SHOT_W}x$SHOT_H"
}

# figure_in_corner: the frames-per-second figure stays in its box, the top
# twentieth of the rightmost tenth: none of its colour just left of it or
# just below it.
figure_in_corner() {
    local x=$((SHOT_W * 9 / 10)) y=$((SHOT_H / 20)) outside
    outside=$(count_color $((x - 3)) 0 "$x" $((y + 3)) "$figure" "$x" "$y" "$SHOT_W" $((y + 3)) "$figure")
    [ "${outside// /+}" = "0+0" ] || fail "the frames-per-second figure leaves its box at ${SHOT_W}x$SHOT_H ($outside)"
}

# rows_in_halves Y...: for each row centred at that fraction of the height,
# its label within the left half and its value within the right half.
rows_in_halves() {
    local y lo hi
    for y in "$@"; do
        lo=$(awk -v y="$y" 'BEGIN {print y - 0.05}')
        hi=$(awk -v y="$y" 'BEGIN {print y + 0.05}')
        text_in_box "the label at $y" 0 "$lo" 0.5 "$hi" "$item" "$selected"
        text_in_box "the value at $y" 0.5 "$lo" 1 "$hi" "$item" "$selected"
    done
}

# wait_prompt: waits until the name entry's prompt is on screen (its box
# black, the prompt's ink in it).
wait_prompt() {
    local i black ink
    for ((i = 1; i <= E2E_WAIT * 3; i++)); do
        wait_still
        read -r black ink <<<"$(count_color_frac 0.4 0.4 0.9 0.5 000000) $(count_color_frac 0.4 0.4 0.9 0.5 "$item")"
        [ "$black" -ge $((SHOT_W * SHOT_H / 40)) ] && [ "$ink" -ge 3 ] && return 0
    done
    fail "the name entry never appeared"
}

for size in 150x150 150x1200 1200x150 1200x1200; do
    w=${size%x*}
    h=${size#*x}
    step "menu at $size"
    write_config 3 "$w" "$h" 1 1 3
    start_at_menu
    wait_window_size "$w" "$h"
    for y in 0.6 0.7 0.8 0.9; do
        text_in_box "menu item at $y" 0 "$(awk -v y=$y 'BEGIN {print y - 0.05}')" 1 \
            "$(awk -v y=$y 'BEGIN {print y + 0.05}')" "$item" "$selected"
    done
    figure_in_corner

    step "options at $size"
    keys Down Down Return
    wait_caption "Glomix - Option"
    wait_still
    text_in_box "the options title" 0 0.02 1 0.3 "$title"
    rows_in_halves 0.35 0.45 0.55 0.65 0.75 0.85
    figure_in_corner
    keys Escape
    wait_caption "Glomix - Menu"

    step "play at $size"
    keys Up Up Return
    wait_caption "Glomix - Play"
    wait_still
    text_in_box "the score" 0.3 0 0.9 0.1 "$score"   # left of the figure's column
    figure_in_corner

    step "pause at $size"
    keys Escape
    wait_caption "Glomix - Pause"
    wait_still
    text_in_box "the pause title" 0 0.02 1 0.25 "$title"
    text_in_box "Resume game" 0 0.25 1 0.35 "$item" "$selected"
    text_in_box "Return menu" 0 0.35 1 0.45 "$item" "$selected"
    rows_in_halves 0.5 0.6 0.7 0.8 0.9
    figure_in_corner

    step "name entry at $size"
    keys Down Return
    wait_prompt
    text_in_box "the name prompt" 0.4 0.4 0.9 0.5 "$item"
    keys Escape Escape
    wait_caption "Glomix - Menu"
    keys Escape
    wait_exit 0
done
