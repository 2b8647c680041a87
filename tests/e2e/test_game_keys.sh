#!/usr/bin/env bash
# A whole game with the keyboard alone: pairs dropped until the game ends, the
# name typed (its apostrophe with a dead key and the space bar), the entry on
# the high score screen and in highscore.db, the name kept in glomix.ini.
# Merge count 5 and speed 20 keep the game short.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
write_config 5 400 400 1 1 20
# A dead key, as on layouts that type ' with it and the space bar.
probe keysym dead_acute || fail "cannot put dead_acute on the keyboard"
start_game
wait_caption "Glomix - Menu"

step "play"
keys Return
wait_caption "Glomix - Play"
wait_still
expect_play_board_at_size

step "drop pairs until the game ends"
drop() { keys Down; }
play_until_over drop

step "type the name"
keys Escape              # empties the offered "guest"
type_text "Ada O"
keys dead_acute space    # composed by the input method into '
type_text "Lovelace"
keys Return
wait_caption "Glomix - HighScore"
wait_still

step "high score file"
[ "$(line_of highscore.db 1)" = 1 ] || fail "highscore.db count is $(line_of highscore.db 1)"
[ "$(line_of highscore.db 2)" = "Ada O'Lovelace" ] || fail "name in highscore.db: $(line_of highscore.db 2)"
score=$(line_of highscore.db 3)
stage=$(line_of highscore.db 4)
[[ "$score" =~ ^[0-9]+$ ]] || fail "score is not a number: $score"
[[ "$stage" =~ ^([1-9]|1[01])$ ]] || fail "stage is not 1..11: $stage"
[ "$(line_of highscore.db 5)" = 5 ] || fail "merge count in highscore.db: $(line_of highscore.db 5)"
expect_whole_files

step "configuration keeps the name"
expect_file glomix.ini 'lg\\zh_cn.lg\r\nAda O'"'"'Lovelace\r\n5\r\n400\r\n400\r\n1\r\n1\r\n20\r\n'

step "entry on the high score screen"
# The one row stands at 4/13 of the height in the colour of its stage.
colors=(000000 FCFCFC 54FC54 FCFC54 A8A800 FC5454 FC54FC A800A8 5454FC 00A8A8 A8A8A8 FCFCFC)
color=${colors[$stage]}
shown=$(count_color 150 105 250 140 "$color")
own=$(count_color_in_image option.bmp 150 105 250 140 "$color")
[ "$shown" -ge $((own + 40)) ] || fail "no name drawn in #$color on row 1 ($shown pixels, picture has $own)"

step "back to the menu and out"
keys Escape
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
