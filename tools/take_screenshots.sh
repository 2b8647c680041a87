#!/usr/bin/env bash
# Takes the screenshots of the README and the AppStream metainfo from the real
# game in a real X window (Xvfb), driven with the keyboard as a player would:
#   menu.png            the main menu
#   play.png            a game in play
#   highscores.png      the high score table
#   menu-zh_hans.png    the main menu in Simplified Chinese
#   options-zh_hans.png the options screen in Simplified Chinese
#   pause-zh_hans.png   the pause screen in Simplified Chinese
# Every picture is the window's client area at 800 x 800. With
# SCREENSHOT_LANGUAGES="zh_hant ja ..." the last three are taken in each of
# those languages instead (for looking over a translation).
#
# Usage: tools/take_screenshots.sh [glomix binary [output folder]]
# (defaults: build/glomix and packaging/screenshots). Needs what the
# end-to-end tests need: Xvfb, xdotool and ImageMagick.
src=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$src/build/glomix}
out=${2:-$src/packaging/screenshots}
build=$(dirname "$(readlink -f "$bin")")
mkdir -p "$out" || exit 1
out=$(cd "$out" && pwd)
. "$src/tests/e2e/lib.sh"
e2e_init "$bin" "$src" "$build"

SIZE=800

# config LANGUAGE_FILE NAME: a glomix.ini for an 800 x 800 window, merge count
# 3, full volumes and speed 20 (quick falls).
config() {
    printf 'lg\\%s\r\n%s\r\n3\r\n%s\r\n%s\r\n1\r\n1\r\n20\r\n' "$1" "$2" "$SIZE" "$SIZE" \
        >"$GAME_DIR/glomix.ini"
}

# shoot NAME: once the screen is at rest, its client area as NAME.png.
shoot() {
    wait_window_size "$SIZE" "$SIZE"
    wait_still
    timeout 10 import -window "$WID" -depth 8 -strip -define png:exclude-chunks=date,time \
        "png24:$out/$1.png" || fail "import of $1"
    echo "   $out/$1.png"
}

# play_some N: drops N pairs spread evenly over the board (a new pair enters
# over columns 3 and 4), turning one now and then; returns 1 should the game
# end meanwhile (its pairs are random: now and then they fill the entry row).
play_some() {
    local i column moves
    for ((i = 1; i <= $1; i++)); do
        wait_still
        in_name_entry && return 1
        moves=()
        [ $((i % 4)) -eq 0 ] && moves+=(Up)
        column=$((i * 5 % 6 + 1))
        while [ "$column" -lt 3 ]; do moves+=(Left); column=$((column + 1)); done
        while [ "$column" -gt 3 ]; do moves+=(Right); column=$((column - 1)); done
        keys "${moves[@]}" Down
    done
    wait_still
    ! in_name_entry
}

# game_in_play N PLAY_CAPTION MENU_CAPTION: from the menu with Play chosen, a
# game with N pairs dropped. A game its random pairs end before that is left
# without a name and another begun, a few times at most.
game_in_play() {
    local try
    for ((try = 1; try <= 5; try++)); do
        keys Return
        wait_caption "$2"
        play_some "$1" && return 0
        echo "   the pairs ended that game early; another one"
        wait_name_entry
        keys Escape Escape   # empty the name, then leave without one
        wait_caption "$3"
    done
    fail "five games in a row ended within $1 pairs"
}

start_xvfb
make_game_dir

step "menu"
config zh_cn.lg guest
start_game
shoot menu

step "high scores"
printf '%s\r\n' 8 \
    Mika 52340 9 3  Oskar 41275 8 3  Lin 30410 7 3  Juno 22085 6 4 \
    Ravi 15920 6 3  Sasha 9740 5 3  Tove 4315 4 2  Kenji 1870 3 3 \
    >"$GAME_DIR/highscore.db"
keys Escape
wait_exit 0
start_game
wait_caption "Glomix - Menu"
keys Down Return
wait_caption "Glomix - HighScore"
shoot highscores
keys Escape
wait_caption "Glomix - Menu"

step "a game in play"
keys Up
game_in_play 18 "Glomix - Play" "Glomix - Menu"
shoot play
keys Escape
wait_caption "Glomix - Pause"
keys Down Return
wait_name_entry
keys Escape
keys Escape
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0

# The screens in a language: menu, options and pause, named NAME-LANGUAGE.png.
shoot_language() {
    local lg=$1 menu options play pause
    step "screens in lg/$lg.lg"
    lg_text() { sed -n "${1}p" "$GAME_DIR/lg/$lg.lg" | tr -d '\r' | iconv -f GBK -t UTF-8; }
    menu=$(lg_text 3) options=$(lg_text 15) play=$(lg_text 12) pause=$(lg_text 9)
    config "$lg.lg" guest
    start_game
    wait_caption "$menu"
    shoot "menu-$lg"
    keys Down Down Return
    wait_caption "$options"
    shoot "options-$lg"
    keys Escape
    wait_caption "$menu"
    keys Up Up
    game_in_play 6 "$play" "$menu"
    keys Escape
    wait_caption "$pause"
    shoot "pause-$lg"
    stop_game
}

for lg in ${SCREENSHOT_LANGUAGES:-zh_hans}; do
    shoot_language "$lg"
done
