#!/usr/bin/env bash
# Names in other scripts, typed on the keyboard of a real X window: a Cyrillic
# name with a letter GBK lacks and a Backspace over a two-byte character, then
# a name of Latin accents and Chinese, too wide for its box. Each is drawn in
# the name box, nothing beside the box changes, and both are stored as GBK: in
# highscore.db and, as the player's name, on line 2 of glomix.ini. The high
# score screen lists both.
export LC_ALL=C.UTF-8  # bash and xdotool read the names as UTF-8
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
write_config 5 400 400 1 1 20
first="Иван Zoëя"
second="WALDEMAR José Müller 王小明"
keyboard_types "$first$second"
start_game
wait_caption "Glomix - Menu"

# line_hex FILE N: line N of the file without its CR LF, as hex bytes.
line_hex() {
    LC_ALL=C sed -n "${2}p" "$GAME_DIR/$1" | LC_ALL=C tr -d '\r\n' | od -An -tx1 | tr -d ' \n'
}

# pixels FX1 FY1 FX2 FY2...: the boxes (fractions of the last grab) in pixels.
pixels() {
    awk -v w="$SHOT_W" -v h="$SHOT_H" -v f="$*" 'BEGIN {
        n = split(f, a, " ")
        for (i = 1; i <= n; i += 2) printf "%d %d ", int(a[i] * w), int(a[i + 1] * h) }'
}

# beside_name_box: a digest of what lies left, right and below the name box
# (0.4, 0.5)-(0.9, 0.6) in the last grab: the board, which the entry leaves alone.
beside_name_box() {
    # shellcheck disable=SC2046
    probe digest "$SHOT" "$SHOT_W" $(pixels 0 0.4 0.4 0.7 0.9 0.4 1 0.7 0.4 0.6 0.9 0.7) ||
        fail "cannot read $SHOT"
    printf '%s\n' "$PROBE_OUT"
}

# name_ink: pixels of the name box in the last grab that are not its black.
name_ink() {
    local box
    read -r -a box <<<"$(pixels 0.4 0.5 0.9 0.6)"
    echo $(((box[2] - box[0]) * (box[3] - box[1]) - $(count_color "${box[@]}" 000000)))
}

step "first game"
keys Return
wait_caption "Glomix - Play"
play_until_over keys Down

step "a Cyrillic name"
keys Escape  # empties the offered "guest"
wait_still
board=$(beside_name_box)
[ "$(name_ink)" -eq 0 ] || fail "the emptied box shows $(name_ink) pixels of ink"
type_text "Иван"
wait_still
ink=$(name_ink)
[ "$ink" -ge 100 ] || fail "the name box shows only $ink pixels of \"Иван\""
type_text " Zoëя"
keys BackSpace
wait_still
[ "$(beside_name_box)" = "$board" ] || fail "the board beside the name box changed"
keys Return
wait_caption "Glomix - HighScore"

step "the Cyrillic name in GBK"
# Иван Zo: ë is left out (GBK lacks it), Backspace took я (A7 F1) whole.
want=a7aaa7d3a7d1a7df205a6f
[ "$(line_hex highscore.db 1)" = 31 ] || fail "highscore.db does not hold one entry"
[ "$(line_hex highscore.db 2)" = "$want" ] || fail "name in highscore.db: $(line_hex highscore.db 2), expected $want"
[ "$(line_hex glomix.ini 2)" = "$want" ] || fail "name in glomix.ini: $(line_hex glomix.ini 2), expected $want"
keys Escape
wait_caption "Glomix - Menu"

step "second game"
keys Return
wait_caption "Glomix - Play"
play_until_over keys Down

step "a name of Latin accents and Chinese, wider than its box"
keys Escape
wait_still
board=$(beside_name_box)
type_text "$second"
wait_still
[ "$(beside_name_box)" = "$board" ] || fail "the long name changed the board beside its box"
[ "$(name_ink)" -ge 300 ] || fail "the name box shows only $(name_ink) pixels of the long name"
keys Return
wait_caption "Glomix - HighScore"
wait_still

step "the second name in GBK"
want=57414c44454d4152204a6f73a8a6204da8b96c6c657220cdf5d0a1c3f7
[ "$(line_hex highscore.db 1)" = 32 ] || fail "highscore.db does not hold two entries"
[ "$(line_hex highscore.db 6)" = "$want" ] || fail "name in highscore.db: $(line_hex highscore.db 6), expected $want"
[ "$(line_hex glomix.ini 2)" = "$want" ] || fail "name in glomix.ini: $(line_hex glomix.ini 2), expected $want"
expect_whole_files

step "both names on the high score screen"
# Rows 1 and 2 stand at 4/13 and 5/13 of the height; their names' column
# differs from the picture behind it.
picture=$(image_rgb option.bmp)
for row in 4 5; do
    # shellcheck disable=SC2046
    box=$(pixels 0.3 $(awk -v r="$row" 'BEGIN {print (r - 0.4) / 13}') 0.7 \
        $(awk -v r="$row" 'BEGIN {print (r + 0.4) / 13}'))
    # shellcheck disable=SC2086
    probe digest "$SHOT" "$SHOT_W" $box || fail "cannot read $SHOT"
    shown=$PROBE_OUT
    # shellcheck disable=SC2086
    probe digest "$picture" 400 $box || fail "cannot read $picture"
    [ "$shown" != "$PROBE_OUT" ] || fail "no name drawn on row $((row - 3))"
done
keys Escape
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
