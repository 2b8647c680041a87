#!/usr/bin/env bash
# Bad surroundings: no sound folder, no image folder, no audio device, no
# sound library, damaged configuration, high score and language files, and a
# folder the game cannot write: each time the game starts, plays a little and
# leaves with code 0.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb

# Start, drop two pairs, abandon the game, and in the name entry.
play_to_name_entry() {
    start_playing "$@"
    keys Down
    wait_still
    keys Down
    wait_still
    keys Escape
    wait_caption "Glomix - Pause"
    keys Down Return
    wait_name_entry
}
# The same, then the offered name accepted, and leave.
play_a_little() {
    play_to_name_entry "$@"
    leave_by_high_scores
}

step "no sound folder"
make_game_dir image lg
play_a_little
expect_whole_files

step "no image folder"
make_game_dir sound lg
play_a_little
expect_whole_files

step "no audio device"
make_game_dir
play_a_little SDL_AUDIODRIVER=nonexistent
expect_whole_files

# The sound library is loaded while the game runs: one without its functions
# (a stand-in of the same name found first), and one that cannot be loaded at
# all (it needs a library that is gone), both mean a silent game.
step "no sound library"
mkdir -p "$WORK/empty-mixer" "$WORK/broken-mixer"
echo 'int glomix_stand_in;' >"$WORK/stand_in.c"
cc -shared -fPIC -o "$WORK/empty-mixer/libSDL2_mixer-2.0.so.0" "$WORK/stand_in.c" ||
    fail "cannot build the stand-in library"
cc -shared -fPIC -o "$WORK/libglomix-gone.so" "$WORK/stand_in.c" &&
    cc -shared -fPIC -o "$WORK/broken-mixer/libSDL2_mixer-2.0.so.0" "$WORK/stand_in.c" \
        -L"$WORK" -lglomix-gone || fail "cannot build the broken library"
rm "$WORK/libglomix-gone.so"
for folder in empty-mixer broken-mixer; do
    make_game_dir
    play_a_little LD_LIBRARY_PATH="$WORK/$folder"
    expect_whole_files
done

step "damaged glomix.ini"
make_game_dir
printf 'lg\\zh_cn.lg\r\n\377\376 bytes\r\n3\r\n-5\r\n99999\r\nnot a number\r\n' >"$GAME_DIR/glomix.ini"
play_a_little
# The window size is brought into bounds; the name entry rewrote the file whole.
expect_whole_files
[ "$(line_of glomix.ini 4) $(line_of glomix.ini 5)" = "150 1200" ] ||
    fail "size saved as $(line_of glomix.ini 4) x $(line_of glomix.ini 5)"

step "damaged highscore.db"
make_game_dir
printf '3\r\nonly one\r\n12' >"$GAME_DIR/highscore.db"
play_a_little
# The entry cut short is no entry, and no blank ones are made up for the count.
expect_names guest
expect_whole_files

step "damaged language file"
make_game_dir
{
    printf '\377\376NoSuchFace\r\nGlomix\r\nGlomix - Menu\r\nPause\r\n\201\r\n\377\377\r\n'
    printf 'x\r\n\r\nGlomix - Pause\r\n\r\n\r\nGlomix - Play\r\n\200\r\nGlomix - HighScore\r\nGlomix - Option\r\n'
    printf 'a\r\nb\r\nc\r\nd\r\ne\r\nf'  # the last line has no line end
} >"$GAME_DIR/lg/zh_cn.lg"
cp "$GAME_DIR/lg/zh_cn.lg" "$WORK/lg.before"
play_a_little
cmp -s "$WORK/lg.before" "$GAME_DIR/lg/zh_cn.lg" || fail "the language file was rewritten"

step "read-only folder"
make_game_dir
if [ "$(id -u)" -eq 0 ]; then
    # root writes anywhere, so the game runs as nobody in a folder owned by root.
    command -v setpriv >/dev/null || fail "setpriv is needed to drop root"
    GAME_RUNNER="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
fi
chmod -R a-w "$GAME_DIR"
before=$(cd "$GAME_DIR" && find . | sort)
play_to_name_entry HOME=/nonexistent
keys Return
wait_caption "Glomix - HighScore"
keys Escape
wait_caption "Glomix - Menu"
keys Escape                 # the game that could not be saved is told before the window goes
wait_caption Glomix
grep -qxF "glomix: 1 recorded game was not saved in highscore.db: Permission denied" "$WORK/game.log" ||
    fail "the unsaved game was not told: $(cat "$WORK/game.log")"
keys Return
wait_exit 0
GAME_RUNNER=""
after=$(cd "$GAME_DIR" && find . | sort)
[ "$after" = "$before" ] || fail "the read-only folder changed: $(diff <(echo "$before") <(echo "$after"))"
chmod -R u+w "$GAME_DIR"
