#!/usr/bin/env bash
# Packaging with cmake --install: the desktop entry and AppStream metainfo
# validate; the install lays out launcher, game, data, entry, metainfo, icons,
# manual page and copyright under a prefix (one with a space in its path) and
# writes nothing where the player's own game folder lives; the installed
# launcher, started as the desktop entry says in a fresh home folder, seeds the
# player's folder, reaches the menu and leaves with 0 on Escape, a second start
# never overwrites the player's own files, and a whole game is recorded. A
# player's folder from the earlier layout, which was the installed data folder
# itself, survives an upgrade install as it is.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
need_tools desktop-file-validate appstreamcli cmake man

step "validate the desktop entry and metainfo"
desktop-file-validate "$SRC_DIR/packaging/glomix.desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$SRC_DIR/packaging/org.glomix.glomix.metainfo.xml" \
    >"$WORK/as.log" 2>&1 || fail "appstreamcli validate: $(cat "$WORK/as.log")"
# The newest release it names is the version being built.
version=$(sed -n 's/^project(glomix VERSION \([0-9.]*\).*/\1/p' "$SRC_DIR/CMakeLists.txt")
release=$(grep -o '<release version="[^"]*"' "$SRC_DIR/packaging/org.glomix.glomix.metainfo.xml" | head -n 1)
[ "$release" = "<release version=\"$version\"" ] || fail "the newest release is $release, the project is $version"
# The changelog's newest entry names every way to play the metainfo declares.
newest=$(sed -n '1,/^ -- /p' "$SRC_DIR/packaging/changelog")
for control in $(sed -n 's:.*<control>\(.*\)</control>.*:\1:p' "$SRC_DIR/packaging/org.glomix.glomix.metainfo.xml"); do
    case $control in
        pointing) word=mouse ;;
        *) word=$control ;;
    esac
    grep -qw "$word" <<<"$newest" || fail "the metainfo declares $control; the changelog's newest entry names no $word"
done

step "install into a fresh prefix"
prefix="$WORK/my games/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(tail "$WORK/install.log")"
for f in bin/glomix lib/games/glomix/glomix; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/applications/glomix.desktop share/metainfo/org.glomix.glomix.metainfo.xml \
    share/games/glomix/image/menu.bmp share/games/glomix/image/ball.png \
    share/games/glomix/sound/bg1.mp3 share/man/man6/glomix.6.gz \
    share/doc/glomix/copyright share/doc/glomix/changelog.gz; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in "$SRC_DIR"/data/lg/*.lg; do
    cmp -s "$f" "$prefix/share/games/glomix/lg/${f##*/}" || fail "lg/${f##*/} is not installed"
done
# Where the player's game folder lives (~/.local/share/glomix for the prefix
# ~/.local), an install puts nothing.
[ ! -e "$prefix/share/glomix" ] || fail "the install wrote into share/glomix, the player's folder"
grep -qx 'Icon=glomix' "$prefix/share/applications/glomix.desktop" || fail "Icon is not glomix"
desktop-file-validate "$prefix/share/applications/glomix.desktop" || fail "the installed entry does not validate"
for icon in "$SRC_DIR"/packaging/icons/hicolor/*/apps/glomix.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    cmp -s "$icon" "$prefix/share/icons/hicolor/$size/apps/glomix.png" || fail "icon $size is not installed"
done

step "the manual page and the copyright file"
man --warnings -l "$prefix/share/man/man6/glomix.6.gz" >/dev/null 2>"$WORK/man.log" &&
    [ ! -s "$WORK/man.log" ] || fail "man --warnings: $(cat "$WORK/man.log")"
MANWIDTH=80 man -l "$prefix/share/man/man6/glomix.6.gz" 2>/dev/null >"$WORK/man.txt"
for section in NAME SYNOPSIS DESCRIPTION CONTROLS FILES "LANGUAGE FILES" "EXIT STATUS"; do
    grep -qx "$section" "$WORK/man.txt" || fail "the manual page has no $section section"
done
for f in "$SRC_DIR"/data/lg/*.lg; do
    grep -qF "lg\\${f##*/}" "$WORK/man.txt" || fail "the manual page does not name lg\\${f##*/}"
done
# The copyright file carries LICENSE's own words as its license text.
sed -n '/^License: Expat$/,/^Comment:/p' "$prefix/share/doc/glomix/copyright" | sed '1d;$d' |
    sed 's/^ //; s/^\.$//' >"$WORK/license.txt"
sed '1,/^Copyright (c)/d' "$SRC_DIR/LICENSE" | sed '1{/^$/d}' >"$WORK/license.expected"
cmp -s "$WORK/license.txt" "$WORK/license.expected" ||
    fail "the copyright file's license differs from LICENSE: $(diff "$WORK/license.expected" "$WORK/license.txt" | head)"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$SRC_DIR/LICENSE")" "$prefix/share/doc/glomix/copyright" ||
    fail "the copyright line differs from LICENSE"

step "start from the desktop entry in a fresh home"
start_xvfb
home=$WORK/home
mkdir -p "$home"
command=$(desktop_command "$prefix/share/applications/glomix.desktop")
[ "$command" = "$prefix/bin/glomix" ] || fail "Exec runs $command"
GAME_DIR=$home/.local/share/glomix
run_launcher() {
    start_command env -u XDG_DATA_HOME -u GLOMIX_BIN -u GLOMIX_DATA HOME="$home" SDL_AUDIODRIVER=dummy \
        PATH=/usr/bin:/bin "$command"
}
run_launcher
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0

step "the player's folder is seeded"
for d in image sound; do
    [ "$(readlink -f "$GAME_DIR/$d")" = "$(readlink -f "$prefix/share/games/glomix/$d")" ] ||
        fail "$d is not a link to the data"
done
[ -f "$GAME_DIR/glomix.ini" ] && [ -f "$GAME_DIR/highscore.db" ] && [ -f "$GAME_DIR/lg/zh_cn.lg" ] ||
    fail "the game's files are not in $GAME_DIR"
for f in "$SRC_DIR"/data/lg/*.lg; do
    cmp -s "$f" "$GAME_DIR/lg/${f##*/}" || fail "lg/${f##*/} was not copied in"
done

step "a second start keeps the player's files"
printf 'mine\r\n' >"$prefix/share/games/glomix/lg/extra.lg"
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
rm "$prefix/share/games/glomix/lg/extra.lg"

step "the installed game plays a whole game and records it"
write_config 5 400 400 1 1 20 alice
run_launcher
wait_caption "Glomix - Menu"
record_whole_game alice

step "upgrade over the earlier layout"
# The earlier layout installed the data into <prefix>/share/glomix, which for
# the prefix ~/.local is the player's game folder itself: its image/, sound/
# and lg/ are real folders, and the game kept glomix.ini and highscore.db
# beside them. Here the player also edited a shipped language file.
home=$WORK/old-home
GAME_DIR=$home/.local/share/glomix
mkdir -p "$GAME_DIR"
cp -R "$SRC_DIR/data/image" "$SRC_DIR/data/sound" "$GAME_DIR/"
mkdir "$GAME_DIR/lg"
cp "$SRC_DIR/data/lg/zh_hans.lg" "$GAME_DIR/lg/"
printf 'WenQuanYi Micro Hei\r\nmine\r\n' >"$GAME_DIR/lg/zh_hans.lg"
cp "$WORK/zh_cn.before" "$GAME_DIR/lg/zh_cn.lg"
write_config 3 400 400 0.5 0.5 3 bob
printf '1\r\nbob\r\n1234\r\n5\r\n3\r\n' >"$GAME_DIR/highscore.db"
tree_digest "$GAME_DIR" >"$WORK/old.tree"
cmake --install "$BUILD_DIR" --prefix "$home/.local" >"$WORK/install.log" 2>&1 ||
    fail "cmake --install: $(tail "$WORK/install.log")"
tree_digest "$GAME_DIR" >"$WORK/installed.tree"
cmp -s "$WORK/old.tree" "$WORK/installed.tree" ||
    fail "the install changed the player's folder: $(diff "$WORK/old.tree" "$WORK/installed.tree" | head)"
command=$(desktop_command "$home/.local/share/applications/glomix.desktop")
[ "$command" = "$home/.local/bin/glomix" ] || fail "Exec runs $command"
run_launcher
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
# Only the language files the player lacked were added; all else is as it was.
tree_digest "$GAME_DIR" | grep -v -e '^\./lg/ja\.lg ' -e '^\./lg/ru\.lg ' -e '^\./lg/zh_hant\.lg ' \
    >"$WORK/played.tree"
cmp -s "$WORK/old.tree" "$WORK/played.tree" ||
    fail "the player's folder changed: $(diff "$WORK/old.tree" "$WORK/played.tree" | head)"
for f in ja.lg ru.lg zh_hant.lg; do
    cmp -s "$SRC_DIR/data/lg/$f" "$GAME_DIR/lg/$f" || fail "lg/$f was not added"
done

step "a link to data that is gone is renewed"
# as the earlier launcher left it for data installed under another prefix
rm -r "$GAME_DIR/image"
ln -s "$WORK/gone/share/glomix/image" "$GAME_DIR/image"
run_launcher
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
[ "$(readlink -f "$GAME_DIR/image")" = "$(readlink -f "$home/.local/share/games/glomix/image")" ] ||
    fail "image links to $(readlink "$GAME_DIR/image")"

step "the README's uninstall removes every file the install wrote"
# Its command for the prefix ~/.local, run for the first prefix above.
uninstall=$(sed -n '/^rm -rf ~\/\.local\/bin\/glomix /,/[^\\]$/p' "$SRC_DIR/README.md")
[ -n "$uninstall" ] || fail "the README has no uninstall command (rm -rf ~/.local/bin/glomix ...)"
eval "${uninstall//\~\/.local/\"\$prefix\"}"
left=$(find "$prefix" ! -type d | head -n 5)
[ -z "$left" ] || fail "left behind: $left"
