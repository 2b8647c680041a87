#!/usr/bin/env bash
# The Debian package that `make package` built (build-deb/glomix_*.deb, or the
# folder named by GLOMIX_PACKAGE_DIR): lintian finds no error and every
# warning it gives is explained in the README; its dependencies name the
# package of every font a language file asks for; apt installs it into this
# machine; the game starts from the installed desktop entry, plays a whole
# game and records it in the player's folder; apt removes it again, leaving
# none of its files behind and the player's folder as it was.
# Installing needs root, and a machine without a glomix of its own: the test
# never replaces or removes a package the machine had. Otherwise, after the
# checks of the package file, it says why and is skipped (code 77). CI runs
# it in full in a fresh Debian root (tools/fresh_root.sh).
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
started=$SECONDS
need_tools apt-get dpkg dpkg-deb lintian fc-match

step "find the package"
deb_dir=${GLOMIX_PACKAGE_DIR:-$SRC_DIR/build-deb}
deb=$(ls -t "$deb_dir"/glomix_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $deb_dir: run make package"
# (The screenshots in packaging/ are not part of the package.)
stale=$(find "$SRC_DIR/src" "$SRC_DIR/data" "$SRC_DIR/packaging" "$SRC_DIR/CMakeLists.txt" "$SRC_DIR/LICENSE" \
    -path "$SRC_DIR/packaging/screenshots" -prune -o -type f -newer "$deb" -print | head -n 3)
[ -z "$stale" ] || fail "$deb is older than $stale: run make package"
version=$(sed -n 's/^project(glomix VERSION \([0-9.]*\).*/\1/p' "$SRC_DIR/CMakeLists.txt")
[ "$(basename "$deb")" = "glomix_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "$deb is not named glomix_<version>_<arch>.deb for version $version"
echo "   $deb"

step "lintian"
t=$SECONDS
lintian --pedantic --info "$deb" >"$WORK/lintian.log" 2>"$WORK/lintian.err"
lintian_rc=$?
cat "$WORK/lintian.log"
grep -q '^E: ' "$WORK/lintian.log" && fail "lintian finds errors: $(grep '^E: ' "$WORK/lintian.log")"
[ "$lintian_rc" -eq 0 ] || fail "lintian ended with $lintian_rc: $(cat "$WORK/lintian.err")"
# A kept warning is one the README explains, by its tag.
for tag in $(sed -n 's/^W: [^ ]* \([a-z0-9-]*\).*/\1/p' "$WORK/lintian.log" | sort -u); do
    grep -q -- "$tag" "$SRC_DIR/README.md" || fail "lintian warns $tag, and the README does not say why"
done
echo "   lintian took $((SECONDS - t)) s"

step "the fonts of the language files are dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
# depends_on PACKAGE: whether Depends names PACKAGE, alone or as one of the
# alternatives of a dependency ("a (>= 2) | b").
depends_on() {
    printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -qx "$1"
}
for lg in "$SRC_DIR"/data/lg/*.lg; do
    font=$(head -n 1 "$lg" | tr -d '\r')
    file=$(fc-match -f '%{file}' "$font")
    owner=$(dpkg -S "$file" 2>/dev/null | cut -d: -f1)
    [ -n "$owner" ] || fail "${lg##*/}: the font $font ($file) comes from no package"
    depends_on "$owner" ||
        fail "${lg##*/}: the font $font comes from $owner, which the package does not depend on ($depends)"
done

step "libdecor's cairo plugin is recommended"
# Without it, GNOME and weston show a Wayland window with no title bar and no
# close box.
dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx libdecor-0-plugin-1-cairo ||
    fail "the package does not recommend libdecor-0-plugin-1-cairo (Recommends: $(dpkg-deb -f "$deb" Recommends))"

step "the sound library, loaded while the game runs, is a dependency"
# dpkg-shlibdeps sees only the libraries the command is linked with.
mixer_owner=$(dpkg -S 'libSDL2_mixer-2.0.so.0' 2>/dev/null | head -n 1 | cut -d: -f1)
[ -n "$mixer_owner" ] || fail "no package holds libSDL2_mixer-2.0.so.0"
depends_on "$mixer_owner" ||
    fail "the package does not depend on $mixer_owner ($depends)"

# Whatever happens, the machine is left without the package.
remove_package() {
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=120 glomix \
        >>"$WORK/apt.log" 2>&1
}
e2e_on_exit() {
    if [ -n "${installed_here:-}" ] && dpkg-query -W -f='${Status}' glomix 2>/dev/null | grep -q installed; then
        remove_package
    fi
}
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package needs root"
    exit 77
fi
# Known to dpkg in any state but "not-installed": the machine's own.
own=$(dpkg-query -W -f='${Version} (${Status})' glomix 2>/dev/null)
case $own in
    "" | *" not-installed)") ;;
    *)
        echo "SKIP: this machine has its own glomix $own; installing the package under test would" \
            "replace it. The install check runs where glomix is not installed (CI: a fresh Debian root)."
        exit 77
        ;;
esac

step "apt installs the package"
t=$SECONDS
installed_here=1
# (--no-remove: apt stops rather than remove any package to make room for it)
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove \
    -o DPkg::Lock::Timeout=120 "$deb" >"$WORK/apt.log" 2>&1 ||
    fail "apt-get install: $(tail -n 20 "$WORK/apt.log")"
dpkg-query -W -f='${Status} ${Version}' glomix | grep -qx "install ok installed $version" ||
    fail "glomix $version is not installed: $(dpkg-query -W -f='${Status} ${Version}' glomix)"
dpkg -L glomix >"$WORK/files"
echo "   apt-get install took $((SECONDS - t)) s"
for f in /usr/games/glomix /usr/lib/games/glomix/glomix; do
    [ -x "$f" ] || fail "$f is not installed as a program"
done
[ "$(man -w glomix 2>/dev/null)" = /usr/share/man/man6/glomix.6.gz ] ||
    fail "man finds $(man -w glomix 2>&1) for glomix"

step "start from the desktop entry and play a whole game"
start_xvfb
home=$WORK/home
mkdir -p "$home"
GAME_DIR=$home/.local/share/glomix
command=$(desktop_command /usr/share/applications/glomix.desktop)
[ "$command" = /usr/games/glomix ] || fail "Exec runs $command"
# As a desktop session starts it: a player's home and the usual PATH.
run_entry() {
    start_command env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
        SDL_AUDIODRIVER=dummy "$command"
}
run_entry
wait_caption "Glomix - Menu"
[ "$(readlink -f "/proc/$GAME_PID/exe")" = /usr/lib/games/glomix/glomix ] ||
    fail "the entry runs $(readlink -f "/proc/$GAME_PID/exe")"
keys Escape
wait_exit 0
write_config 5 400 400 1 1 20 player
run_entry
wait_caption "Glomix - Menu"
record_whole_game player
for d in image sound; do
    [ "$(readlink "$GAME_DIR/$d")" = "/usr/games/../share/games/glomix/$d" ] ||
        fail "$d links to $(readlink "$GAME_DIR/$d")"
done
tree_digest "$GAME_DIR" >"$WORK/player.tree"

step "apt removes the package and leaves nothing behind"
t=$SECONDS
remove_package || fail "apt-get remove: $(tail -n 20 "$WORK/apt.log")"
installed_here=
status=$(dpkg-query -W -f='${Status}' glomix 2>/dev/null)
case $status in
    "" | *not-installed) ;;
    *) fail "after removal dpkg says: $status" ;;
esac
while IFS= read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        # A folder stays only while another package owns it too.
        dpkg -S "$path" >/dev/null 2>&1 || fail "the folder $path is left behind"
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "$path is left behind"
    fi
done <"$WORK/files"
for d in /usr/share/games/glomix /usr/lib/games/glomix /usr/share/doc/glomix; do
    [ ! -e "$d" ] || fail "$d is left behind"
done
echo "   apt-get remove took $((SECONDS - t)) s"
tree_digest "$GAME_DIR" | cmp -s - "$WORK/player.tree" || fail "the removal changed the player's folder"

echo "   the packaging check took $((SECONDS - started)) s"
