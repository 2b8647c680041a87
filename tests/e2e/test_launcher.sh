#!/usr/bin/env bash
# The launcher (packaging/glomix) never fails silently: without HOME it takes
# the home folder the account names; where it cannot make or enter the game
# folder it says why on stderr and in the game's window, which the player
# sees (as started from a desktop menu, with no terminal), and exits 1 once the
# player has read it (at once without a display). A seeded game folder the player cannot
# write still starts the game.
# The cases that need another account or a made-up account entry run as root
# (as nobody, and with /etc/passwd replaced in a mount namespace of their own);
# otherwise they are skipped.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
LAUNCHER=$SRC_DIR/packaging/glomix
DATA=$SRC_DIR/data
as_root=$([ "$(id -u)" -eq 0 ] && echo yes)
if [ -n "$as_root" ]; then
    need_tools setpriv unshare mount
    # Another user's files below WORK must be reachable for nobody, and so
    # must the launcher, the game and its data: copied there, since the tree
    # may lie where nobody cannot go (/root).
    chmod 755 "$WORK"
    mkdir -m 755 "$WORK/build"
    cp "$LAUNCHER" "$WORK/build/launcher" && cp "$GAME_BIN" "$WORK/build/glomix" &&
        cp -R "$DATA" "$WORK/build/data" && chmod -R a+rX "$WORK/build" ||
        fail "cannot copy the launcher, the game and its data"
    LAUNCHER=$WORK/build/launcher
    GAME_BIN=$WORK/build/glomix
    DATA=$WORK/build/data
fi
# A made-up account entry needs a mount namespace of our own; a chroot whose
# root is not a mount point cannot make one.
namespace=$([ -n "$as_root" ] && unshare --mount true >/dev/null 2>&1 && echo yes)

# launch [RUNNER...] :: [VAR=VALUE...]: the launcher as a desktop menu starts
# it: an environment of its own (no HOME, no XDG_DATA_HOME unless given), the
# game and data of this build.
launch() {
    local runner=()
    while [ "$1" != "::" ]; do
        runner+=("$1")
        shift
    done
    shift
    : >"$WORK/game.log"
    start_command "${runner[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
        GLOMIX_BIN="$GAME_BIN" GLOMIX_DATA="$DATA" "$@" sh "$LAUNCHER"
}

# with_account HOME_FIELD: runs the rest of the command with an account entry
# for root whose home folder is HOME_FIELD (in a mount namespace of its own).
with_account() {
    printf 'root:x:0:0:root:%s:/bin/sh\n' "$1" >"$WORK/passwd"
    ACCOUNT=(unshare --mount sh -c 'mount --bind "$0" /etc/passwd && exec "$@"' "$WORK/passwd")
}

# expect_told TEXT: the launcher says TEXT on stderr, shows it in the game's
# window (captioned Glomix, yellow text on black), and exits 1 once the player
# has pressed a key there.
expect_told() {
    wait_caption Glomix
    grep -qF "$1" "$WORK/game.log" || fail "stderr does not say \"$1\": $(cat "$WORK/game.log")"
    wait_still
    expect_color 0 0 1 1 FCFC54 200 "the message's text"
    keys Return
    wait_exit 1
}

if [ -n "$namespace" ]; then
    step "no HOME, no XDG_DATA_HOME: the account's home folder"
    mkdir -p "$WORK/account home"
    with_account "$WORK/account home"
    launch "${ACCOUNT[@]}" ::
    wait_caption "Glomix - Menu"
    keys Escape
    wait_exit 0
    GAME_DIR="$WORK/account home/.local/share/glomix"
    [ -f "$GAME_DIR/glomix.ini" ] && [ -L "$GAME_DIR/image" ] || fail "no game folder in the account's home"

    step "no HOME, no XDG_DATA_HOME, and no home folder for the account"
    with_account ""
    launch "${ACCOUNT[@]}" ::
    expect_told "neither XDG_DATA_HOME nor HOME is set to an absolute path"

    step "a relative HOME counts as none"
    launch "${ACCOUNT[@]}" :: HOME=games
    expect_told "neither XDG_DATA_HOME nor HOME is set to an absolute path"
elif [ -n "$as_root" ]; then
    echo "   SKIP the cases with a made-up account entry: no mount namespace here ($(unshare --mount true 2>&1))"
else
    echo "   (not root: the cases with a made-up account entry are skipped)"
fi

# A folder the player cannot write: for root, one that nobody cannot write.
RUNNER=()
[ -n "$as_root" ] && RUNNER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
mkdir -p "$WORK/locked"
chmod 555 "$WORK/locked"

step "an XDG_DATA_HOME the player cannot write"
launch "${RUNNER[@]}" :: XDG_DATA_HOME="$WORK/locked"
expect_told "cannot make your game folder $WORK/locked/glomix: "

step "the same without a display: said on stderr, exit 1 at once"
: >"$WORK/game.log"
timeout "$E2E_WAIT" env -i PATH=/usr/bin:/bin XDG_DATA_HOME="$WORK/locked" GLOMIX_BIN="$GAME_BIN" \
    GLOMIX_DATA="$DATA" "${RUNNER[@]}" sh "$LAUNCHER" >"$WORK/game.log" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "exit code $rc, expected 1: $(cat "$WORK/game.log")"
grep -qF "cannot make your game folder $WORK/locked/glomix" "$WORK/game.log" ||
    fail "stderr: $(cat "$WORK/game.log")"

step "a game folder the player cannot write, already seeded"
chmod 755 "$WORK/locked"
mkdir -p "$WORK/player"
[ -n "$as_root" ] && chown nobody:nogroup "$WORK/player"
launch "${RUNNER[@]}" :: XDG_DATA_HOME="$WORK/player"
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
GAME_DIR=$WORK/player/glomix
[ -L "$GAME_DIR/image" ] && [ -f "$GAME_DIR/glomix.ini" ] || fail "the game folder was not seeded"
chmod -R a-w "$GAME_DIR"
tree_digest "$GAME_DIR" >"$WORK/before.tree"
launch "${RUNNER[@]}" :: XDG_DATA_HOME="$WORK/player"
wait_caption "Glomix - Menu"
keys Escape
wait_exit 0
tree_digest "$GAME_DIR" >"$WORK/after.tree"
cmp -s "$WORK/before.tree" "$WORK/after.tree" || fail "the read-only game folder changed"
chmod -R u+w "$GAME_DIR"

# lg_state DIR: each language file in DIR with its size and whether it is the
# game's own copy (same), anything else left there too.
lg_state() {
    local f
    for f in "$1"/*; do
        [ -e "$f" ] || continue
        if cmp -s "$f" "$DATA/lg/$(basename "$f")"; then
            echo "$(basename "$f") same"
        else
            echo "$(basename "$f") $(wc -c <"$f") bytes: $(head -c 40 "$f" | tr '\r\n' '  ')"
        fi
    done
}

if [ -n "$namespace" ]; then
    step "a full disk: no language file is left cut; once there is room they are all added"
    # In a small file system of its own: the game folder is there, and every
    # byte of room is taken before the launcher copies the language files.
    # Then room is made, a cut copy of ru.lg and a player's own ja.lg are put
    # there, and the launcher runs again.
    mkdir -p "$WORK/small"
    unshare --mount sh -c '
        set -e
        small=$1 data=$2 launcher=$3 out=$4
        mount -t tmpfs -o size=1m tmpfs "$small"
        mkdir -p "$small/glomix/lg"
        ln -s "$data/image" "$small/glomix/image"
        ln -s "$data/sound" "$small/glomix/sound"
        dd if=/dev/zero of="$small/filler" bs=4096 2>/dev/null || true
        run() { env -i PATH=/usr/bin:/bin XDG_DATA_HOME="$small" GLOMIX_BIN=/bin/true GLOMIX_DATA="$data" sh "$launcher"; }
        run 2>"$out.full.log" || echo "launcher exit $?" >>"$out.full.log"
        ls -A "$small/glomix/lg" >"$out.full.names"
        cp -a "$small/glomix/lg" "$out.full.lg"
        rm "$small/filler"
        head -c 20 "$data/lg/ru.lg" >"$small/glomix/lg/ru.lg"
        printf "mine\r\n" >"$small/glomix/lg/ja.lg"
        run 2>"$out.free.log" || echo "launcher exit $?" >>"$out.free.log"
        cp -a "$small/glomix/lg" "$out.free.lg"
    ' sh "$WORK/small" "$DATA" "$LAUNCHER" "$WORK/disk" || fail "cannot run the launcher on a small file system"
    got=$(lg_state "$WORK/disk.full.lg")
    [ -z "$got" ] || fail "with the disk full the launcher left: $got ($(cat "$WORK/disk.full.names"))"
    grep -q "was not added" "$WORK/disk.full.log" || fail "the launcher did not say so: $(cat "$WORK/disk.full.log")"
    [ -z "$(cat "$WORK/disk.full.names")" ] || fail "with the disk full lg/ holds: $(cat "$WORK/disk.full.names")"
    got=$(lg_state "$WORK/disk.free.lg")
    want=$(cd "$DATA/lg" && for f in *; do
        if [ "$f" = ja.lg ]; then echo "ja.lg 6 bytes: mine  "; else echo "$f same"; fi
    done)
    [ "$got" = "$want" ] || fail "once there was room lg/ holds \"$got\", expected \"$want\""
fi

step "a language file that lacks lines: English for them, said once on stderr"
make_game_dir
write_config 3 400 400 1 1 3 guest
sed -i '1s/.*/lg\\short.lg\r/' "$GAME_DIR/glomix.ini"
printf 'Arial\r\nKurz\r\n' >"$GAME_DIR/lg/short.lg"
: >"$WORK/game.log"
start_at_menu
keys Escape
wait_exit 0
n=$(grep -c "short.lg lacks its last 19 of 21 lines" "$WORK/game.log")
[ "$n" -eq 1 ] || fail "stderr says it $n times: $(cat "$WORK/game.log")"
