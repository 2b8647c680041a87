#!/usr/bin/env bash
# First start in a folder holding only the data folders: the game creates its
# configuration and language files byte for byte and ends with 0. (The high
# score file and the window are checked by the first-start window script.)
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir
rm -f "$GAME_DIR/lg/zh_cn.lg"  # the game must write this one itself

start_game
step "wait for the files or the window"
for _ in $(seq $((E2E_WAIT * 10))); do
    game_alive || break
    [ -n "$(xdotool search --onlyvisible --name '^Glomix' 2>/dev/null)" ] && break
    sleep 0.1
done
if game_alive; then
    keys Escape  # the menu is up; Escape leaves it
fi
wait_exit 0

step "glomix.ini"
expect_file glomix.ini 'lg\\zh_cn.lg\r\nguest\r\n3\r\n400\r\n400\r\n1\r\n1\r\n3\r\n'
step "lg/zh_cn.lg"
expect_file lg/zh_cn.lg 'Arial\r\nGlomix\r\nGlomix - Menu\r\nPause\r\nPlay\r\nHighScore\r\nOption\r\nExit\r\nGlomix - Pause\r\nResume game\r\nReturn menu\r\nGlomix - Play\r\nYour name:\r\nGlomix - HighScore\r\nGlomix - Option\r\nGlomix\r\nWidht\r\nHeight\r\nMusic\r\nSound\r\nSpeed\r\n'
