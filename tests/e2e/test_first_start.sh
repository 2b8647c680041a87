#!/usr/bin/env bash
# First start in a folder holding only the data folders: the configuration,
# high score and language files are created byte for byte; a 400 x 400 window
# captioned "Glomix - Menu" shows the menu picture with the first item
# highlighted; the window carries the 256 x 256 icon; the window appeared once
# (it is not hidden and shown again, which flashes under a window manager);
# its first caption is the language file's second line; Escape ends the game
# with code 0.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
rm -f "$GAME_DIR/lg/zh_cn.lg"  # the game must write this one itself
watch_maps
start_game

step "menu window"
wait_caption "Glomix - Menu"
wait_window_size 400 400
wait_still

step "menu picture"
# Above the items and below the frames-per-second box only the picture is drawn.
rows_match_image menu.bmp 40 200 || fail "rows 40..199 differ from image/menu.bmp"

step "first item highlighted"
# Red item text is drawn over the picture: compare with the picture's own pixels.
for box in "100 220 300 260 FC5454 Play" "100 260 300 380 FCFC54 others"; do
    set -- $box
    shown=$(count_color "$1" "$2" "$3" "$4" "$5")
    own=$(count_color_in_image menu.bmp "$1" "$2" "$3" "$4" "$5")
    [ "$shown" -ge $((own + 40)) ] || fail "$6: $shown pixels of #$5, picture alone has $own"
done
red_below=$(count_color 100 260 300 380 FC5454)
[ "$red_below" -le "$(count_color_in_image menu.bmp 100 260 300 380 FC5454)" ] ||
    fail "a second item is drawn in the highlight colour"

step "the window carries the game's icon"
# Set on a frame just after the first picture; width and height lead the property.
find_window
deadline until
while icon=$(xprop -id "$WID" -f _NET_WM_ICON 32c -len 16 _NET_WM_ICON 2>/dev/null); [[ $icon != *"= 256, 256"* ]]; do
    in_time "$until" || fail "no 256 x 256 icon on the window: ${icon:-none}"
    sleep 0.05
done

step "the window appeared once"
[ "$(maps_of_window map)" -eq 1 ] && [ "$(maps_of_window unmap)" -eq 0 ] ||
    fail "the window was mapped $(maps_of_window map) times and unmapped $(maps_of_window unmap) times" \
        "($(tr '\n' ' ' <"$WORK/map_watch.log"))"

step "the first caption is the language file's second line"
first=$(grep -m 1 "^title $(printf '0x%x' "$WID") " "$WORK/map_watch.log")
[ "$first" = "title $(printf '0x%x' "$WID") Glomix" ] ||
    fail "the window's first caption is \"${first#title * }\" ($(tr '\n' ' ' <"$WORK/map_watch.log"))"

step "files of the first start"
expect_config
expect_file highscore.db '0\r\n'
expect_file lg/zh_cn.lg 'Arial\r\nGlomix\r\nGlomix - Menu\r\nPause\r\nPlay\r\nHighScore\r\nOption\r\nExit\r\nGlomix - Pause\r\nResume game\r\nReturn menu\r\nGlomix - Play\r\nYour name:\r\nGlomix - HighScore\r\nGlomix - Option\r\nGlomix\r\nWidth\r\nHeight\r\nMusic\r\nSound\r\nSpeed\r\n'

step "Escape leaves"
keys Escape
wait_exit 0
