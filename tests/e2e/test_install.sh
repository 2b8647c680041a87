#!/usr/bin/env bash
# Packaging: the desktop entry and AppStream metainfo validate; cmake --install
# lays out launcher, binary, data, entry, metainfo and icons; the installed
# launcher, started as the desktop entry says in a fresh home folder, seeds the
# player's folder, reaches the menu and leaves with 0 on Escape, and a second
# start never overwrites the player's own files.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
for tool in desktop-file-validate appstreamcli cmake; do
    command -v "$tool" >/dev/null || fail "missing tool: $tool"
done

step "validate the desktop entry and metainfo"
desktop-file-validate "$SRC_DIR/packaging/glomix.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$SRC_DIR/packaging/org.glomix.glomix.metainfo.xml" >"$WORK/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$WORK/as.log")"

step "install into a fresh prefix"
prefix=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(tail "$WORK/install.log")"
for f in bin/glomix lib/glomix/glomix; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/applications/glomix.desktop share/metainfo/org.glomix.glomix.metainfo.xml \
    share/glomix/image/menu.bmp share/glomix/image/ball.png; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
grep -qx 'Exec=glomix' "$prefix/share/applications/glomix.desktop" || fail "Exec is not glomix"
grep -qx 'Icon=glomix' "$prefix/share/applications/glomix.desktop" || fail "Icon is not glomix"
for icon in "$SRC_DIR"/packaging/icons/hicolor/*/apps/glomix.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    cmp -s "$icon" "$prefix/share/icons/hicolor/$size/apps/glomix.png" || fail "icon $size is not installed"
done

step "start from the desktop entry in a fresh home"
start_xvfb
home=$WORK/home
mkdir -p "$home"
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/glomix.desktop")
GAME_DIR=$home/.local/share/glomix
GAME_BIN=$(PATH=$prefix/bin:/usr/bin:/bin command -v "$exec_line") || fail "$exec_line is not on the PATH"
[ "$GAME_BIN" = "$prefix/bin/glomix" ] || fail "Exec runs $GAME_BIN"
run_launcher() {
    WID=""
    env -u XDG_DATA_HOME -u GLOMIX_BIN -u GLOMIX_DATA HOME="$home" SDL_AUDIODRIVER=dummy \
        PATH="$prefix/bin:/usr/bin:/bin" "$exec_line" >>"$WORK/game.log" 2>&1 &
    GAME_PID=$!
}
run_launcher
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0

step "the player's folder is seeded"
for d in image sound; do
    [ "$(readlink -f "$GAME_DIR/$d")" = "$prefix/share/glomix/$d" ] || fail "$d is not a link to the data"
done
[ -f "$GAME_DIR/glomix.ini" ] && [ -f "$GAME_DIR/highscore.db" ] && [ -f "$GAME_DIR/lg/zh_cn.lg" ] ||
    fail "the game's files are not in $GAME_DIR"

step "a second start keeps the player's files"
printf 'mine\r\n' >"$prefix/share/glomix/lg/extra.lg"
write_config 4 400 400 1 1 3 alice
cp "$GAME_DIR/lg/zh_cn.lg" "$WORK/zh_cn.before"
run_launcher
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
[ "$(line_of glomix.ini 2)" = alice ] || fail "glomix.ini was overwritten"
cmp -s "$WORK/zh_cn.before" "$GAME_DIR/lg/zh_cn.lg" || fail "lg/zh_cn.lg was overwritten"
[ -f "$GAME_DIR/lg/extra.lg" ] || fail "a new language file was not copied in"
printf 'edited by the player\r\n' >"$GAME_DIR/lg/extra.lg"
run_launcher
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
[ "$(cat "$GAME_DIR/lg/extra.lg")" = $'edited by the player\r' ] || fail "the launcher overwrote lg/extra.lg"

step "the installed game plays a whole game and records it"
write_config 5 400 400 1 1 20 alice
run_launcher
wait_caption "Glomix - Menu"
keys Return
wait_caption "Glomix - Play"
play_until_over keys Down
keys Return
wait_caption "Glomix - HighScore"
keys Escape
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
[ "$(line_of highscore.db 1)" = 1 ] && [ "$(line_of highscore.db 2)" = alice ] ||
    fail "the game was not recorded in $GAME_DIR/highscore.db"
