#!/usr/bin/env bash
# Whole games with the keyboard alone, one for each name in the table: pairs
# dropped until the game ends, the offered name emptied, the name typed on the
# keyboard of a real X window (an apostrophe from a dead key and the space
# bar; Cyrillic with a letter GBK lacks and a Backspace over a two-byte
# character; Latin accents and Chinese, too wide for the box). Each is drawn in
# the name box, nothing beside the box changes, and it is stored as GBK: in
# highscore.db with the game's score, stage and merge count, and as the
# player's name in glomix.ini. The high score screen lists the games, the
# first in the colour of its stage. Merge count 5 and speed 20 keep the games
# short.
export LC_ALL=C.UTF-8  # bash and xdotool read the names as UTF-8
. "$(dirname "$0")/lib.sh"
e2e_init "$@"

# One game a row: what is typed, in steps (text:CHARACTERS typed, keys:KEYSYMS
# pressed), the least ink the name box then shows, and the name as GBK bytes.
names=(
    "an apostrophe from a dead key|text:Ada O;keys:dead_acute space;text:Lovelace|100|416461204f274c6f76656c616365"
    "Cyrillic: ë left out (GBK lacks it), Backspace takes я (A7 F1) whole|text:Иван;text: Zoëя;keys:BackSpace|100|a7aaa7d3a7d1a7df205a6f"
    "Latin accents and Chinese, wider than the box|text:WALDEMAR José Müller 王小明|300|57414c44454d4152204a6f73a8a6204da8b96c6c657220cdf5d0a1c3f7"
)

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

# name_column ROW [PICTURE WIDTH]: a digest of the name column of high score
# row ROW in the last grab (or in the raw RGB picture of that width).
name_column() {
    # shellcheck disable=SC2046
    probe digest "${2:-$SHOT}" "${3:-$SHOT_W}" $(pixels 0.3 $(awk -v r="$1" 'BEGIN {print (r + 3 - 0.4) / 13}') \
        0.7 $(awk -v r="$1" 'BEGIN {print (r + 3 + 0.4) / 13}')) || fail "cannot read ${2:-$SHOT}"
    printf '%s\n' "$PROBE_OUT"
}

# type_steps STEPS: the typing column of a row, step by step.
type_steps() {
    local steps part pressed
    IFS=';' read -r -a steps <<<"$1"
    for part in "${steps[@]}"; do
        case $part in
            text:*) type_text "${part#text:}" ;;
            keys:*) read -r -a pressed <<<"${part#keys:}" && keys "${pressed[@]}" ;;
            *) fail "no such typing step: $part" ;;
        esac
    done
}

# gbk_bytes HEX: the bytes the hex digits spell.
gbk_bytes() {
    printf '%b' "$(sed 's/../\\x&/g' <<<"$1")"
}

start_xvfb
make_game_dir
write_config 5 400 400 1 1 20
# A dead key, as on layouts that type ' with it and the space bar.
probe keysym dead_acute || fail "cannot put dead_acute on the keyboard"
all_text=""
for row in "${names[@]}"; do
    IFS='|' read -r _ typing _ _ <<<"$row"
    all_text+=$(tr ';' '\n' <<<"$typing" | sed -n 's/^text://p' | tr -d '\n')
done
keyboard_types "$all_text"
start_at_menu

colors=(000000 FCFCFC 54FC54 FCFC54 A8A800 FC5454 FC54FC A800A8 5454FC 00A8A8 A8A8A8 FCFCFC)
games=0
for row in "${names[@]}"; do
    IFS='|' read -r label typing min_ink want <<<"$row"
    games=$((games + 1))

    step "game $games: play"
    keys Return
    wait_caption "Glomix - Play"
    if [ "$games" -eq 1 ]; then
        wait_still
        expect_play_board_at_size
    fi
    play_until_over keys Down

    step "game $games: $label"
    keys Escape  # empties the offered name
    wait_still
    board=$(beside_name_box)
    [ "$(name_ink)" -eq 0 ] || fail "the emptied box shows $(name_ink) pixels of ink"
    type_steps "$typing"
    wait_still
    ink=$(name_ink)
    [ "$ink" -ge "$min_ink" ] || fail "the name box shows only $ink pixels of the name"
    [ "$(beside_name_box)" = "$board" ] || fail "the board beside the name box changed"
    keys Return
    wait_caption "Glomix - HighScore"
    wait_still

    step "game $games: the name in GBK, in highscore.db and glomix.ini"
    # The newest game is the file's last entry: name, score, stage, merge count.
    first=$((4 * games - 2))
    [ "$(line_of highscore.db 1)" = "$games" ] || fail "highscore.db counts $(line_of highscore.db 1) games"
    [ "$(line_hex highscore.db "$first")" = "$want" ] ||
        fail "name in highscore.db: $(line_hex highscore.db "$first"), expected $want"
    score=$(line_of highscore.db $((first + 1)))
    stage=$(line_of highscore.db $((first + 2)))
    [[ "$score" =~ ^[0-9]+$ ]] || fail "score is not a number: $score"
    [[ "$stage" =~ ^([1-9]|1[01])$ ]] || fail "stage is not 1..11: $stage"
    [ "$(line_of highscore.db $((first + 3)))" = 5 ] ||
        fail "merge count in highscore.db: $(line_of highscore.db $((first + 3)))"
    expect_config 5 400 400 1 1 20 "$(gbk_bytes "$want")"
    expect_whole_files

    step "game $games: every game on the high score screen"
    if [ "$games" -eq 1 ]; then
        # The one row stands at 4/13 of the height in the colour of its stage.
        color=${colors[$stage]}
        shown=$(count_color 150 105 250 140 "$color")
        own=$(count_color_in_image option.bmp 150 105 250 140 "$color")
        [ "$shown" -ge $((own + 40)) ] || fail "no name drawn in #$color on row 1 ($shown pixels, picture has $own)"
    fi
    # Row r stands at (r + 3)/13 of the height; its name's column differs from
    # the picture behind it.
    for ((r = 1; r <= games; r++)); do
        [ "$(name_column "$r")" != "$(name_column "$r" "$(image_rgb option.bmp)" 400)" ] ||
            fail "no name drawn on row $r"
    done
    keys Escape
    wait_caption "Glomix - Menu"
done
keys Escape
wait_exit 0
