# Shared harness of the end-to-end scripts: runs the built game in a real X
# window under Xvfb, in a fresh folder holding only the data folders, drives it
# with xdotool and reads the X server's own geometry and pixels back.
#
# A script sources this file and calls e2e_init "$@" with CTest's arguments:
#   <path of build/glomix> <source dir> <build dir>
# Every wait is bounded, so a game that hangs fails its test instead of CI,
# and waits on an event (a caption, a size, the game's answer to a ping, the
# screen settling, a file) rather than for a fixed time.
# On any failure the screen is saved to <build dir>/e2e-shots/ together with the
# game's folder and log; the game and Xvfb are always stopped on exit.

set -u

E2E_WAIT=${E2E_WAIT:-15}       # seconds any single wait may take
E2E_KEY_DELAY=${E2E_KEY_DELAY:-20}  # ms between keys: SDL takes a release and a press within 2 ms for a held key
# The screen has settled when it stays the same for E2E_QUIET_MS while the game
# keeps answering pings, each within E2E_LATE_MS: a game in one of its timed
# pauses (a merge at speed 3 holds a third of a second) answers late. A pause
# too short to be seen so (under LATE plus the ~15 ms between pings, a merge
# step at speed 20 say) is shorter than QUIET.
E2E_QUIET_MS=${E2E_QUIET_MS:-150}
E2E_LATE_MS=${E2E_LATE_MS:-60}

# need_tools TOOL...: fails, naming the first missing one, unless every TOOL
# is a command here.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "missing tool: $tool (make test installs it)"
    done
}

e2e_init() {
    if [ $# -lt 3 ]; then
        echo "usage: $0 <glomix binary> <source dir> <build dir>" >&2
        exit 2
    fi
    GAME_BIN=$(readlink -f "$1")
    e2e_harness "$2" "$3" "$(basename "$0" .sh)"
    need_tools xdotool xwininfo import convert identify awk
    [ -x "$GAME_BIN" ] || fail "no game binary at $GAME_BIN"
}

# e2e_harness SOURCE_DIR BUILD_DIR NAME: the harness alone, for a script that
# starts the game with a command of its own (start_command) and needs only the
# X server, the window and the close box: the work folder, the clean-up on exit
# and the X clients wm_close and x_probe. NAME names the evidence folder.
e2e_harness() {
    SRC_DIR=$(readlink -f "$1")
    BUILD_DIR=$(readlink -f "$2")
    TEST_NAME=$3
    SHOTS_DIR=$BUILD_DIR/e2e-shots
    STEP="start"
    GAME_PID=""
    XVFB_PID=""
    WID=""
    GAME_CMD=()
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/glomix-e2e.XXXXXX")
    chmod 755 "$WORK"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    need_tools Xvfb xdpyinfo cc
    build_tool wm_close WM_CLOSE
    build_tool x_probe X_PROBE
}

e2e_cleanup() {
    local rc=$?
    stop_game
    stop_probe
    stop_process MAP_WATCH_PID
    # A script's own clean-up, for what it changed outside its folder.
    if declare -F e2e_on_exit >/dev/null; then
        e2e_on_exit
    fi
    stop_desktop
    stop_xvfb
    # Leave a bind mount behind and rm would walk into it.
    [ -n "${RO_MOUNT:-}" ] && umount "$RO_MOUNT" 2>/dev/null
    rm -rf "$WORK"
    if [ "$rc" -eq 0 ]; then
        echo "PASS $TEST_NAME"
    fi
    exit "$rc"
}

# step NAME: names what the script does next, for messages and screenshots.
step() {
    STEP=$1
    echo "-- $STEP"
}

# fail MESSAGE: reports the failing step, keeps its evidence and stops.
fail() {
    echo "FAIL $TEST_NAME [$STEP]: $*" >&2
    keep_evidence "$*"
    exit 1
}

keep_evidence() {
    local tag dest
    tag=$(printf '%s' "$STEP" | tr -c 'A-Za-z0-9_-' '_')
    dest=$SHOTS_DIR/$TEST_NAME
    mkdir -p "$dest" || return
    echo "[$STEP] ${1:-}" >>"$dest/failures.txt"
    # The game's window, or where a compositor shows it, its output's.
    local wid=${WID:-${OUTPUT_WID:-}}
    if [ -n "$wid" ] && [ -n "${DISPLAY:-}" ]; then
        timeout 10 import -window "$wid" "$dest/$tag.png" 2>/dev/null &&
            echo "   screenshot: $dest/$tag.png" >&2
    fi
    if [ -n "${DISPLAY:-}" ]; then
        {
            echo "DISPLAY=$DISPLAY, Xvfb pid ${XVFB_PID:-none}: $(ps -o args= -p "${XVFB_PID:-0}" 2>/dev/null)"
            game_alive && echo "game's DISPLAY: $(tr '\0' '\n' <"/proc/$GAME_PID/environ" | grep '^DISPLAY=')"
            timeout 10 xwininfo -root -tree 2>&1
        } >"$dest/windows.txt"
    fi
    # A game that is still running but not where the script expected it:
    # where is it waiting?
    if game_alive && command -v gdb >/dev/null; then
        timeout 30 gdb -p "$GAME_PID" -batch -ex 'thread apply all bt' >"$dest/game-stack.txt" 2>&1
    fi
    if [ -d "${GAME_DIR:-}" ]; then
        rm -rf "$dest/game"
        cp -a "$GAME_DIR" "$dest/game" 2>/dev/null
    fi
    [ -f "$WORK/xvfb.log" ] && cp "$WORK/xvfb.log" "$dest/xvfb.log"
    [ -f "$WORK/game.log" ] && cp "$WORK/game.log" "$dest/game.log" && {
        echo "   game output:" >&2
        tail -n 20 "$WORK/game.log" >&2
    }
}

# build_tool NAME VAR [LIBRARY...]: sets VAR to the small X client
# tests/e2e/NAME.c, built (linked with Xlib and the libraries named) when
# missing or older than its source: wm_close (the closing message a window
# manager sends for the close box), x_probe (pings and screen grabs),
# map_watch (maps and unmaps of windows) and flood (floods of input, -lXtst).
build_tool() {
    local name=$1 var=$2 tool=$BUILD_DIR/e2e-tools/$1
    shift 2
    if [ ! -x "$tool" ] || [ "$SRC_DIR/tests/e2e/$name.c" -nt "$tool" ]; then
        mkdir -p "$BUILD_DIR/e2e-tools"
        cc -O1 -o "$tool.$$" "$SRC_DIR/tests/e2e/$name.c" "$@" -lX11 &&
            mv "$tool.$$" "$tool" || fail "cannot build $name (needs libx11-dev, libxtst-dev)"
    fi
    printf -v "$var" '%s' "$tool"
}

# watch_maps: from now on, every map and unmap of a top-level window is noted
# (in map_watch.log); returns once the watcher is listening.
watch_maps() {
    local watcher i
    build_tool map_watch watcher
    "$watcher" >"$WORK/map_watch.log" 2>&1 &
    MAP_WATCH_PID=$!
    for i in $(seq $((E2E_WAIT * 10))); do
        grep -qx ready "$WORK/map_watch.log" && return 0
        kill -0 "$MAP_WATCH_PID" 2>/dev/null || fail "map_watch: $(cat "$WORK/map_watch.log")"
        sleep 0.1
    done
    fail "map_watch is not listening"
}

# maps_of_window KIND: how often the game's window (WID) was mapped (KIND map)
# or unmapped (unmap) since watch_maps.
maps_of_window() {
    grep -cx "$1 $(printf '0x%x' "$WID")" "$WORK/map_watch.log"
}

# start_xvfb [WxH]: a private X server on the first free display, its screen
# 1600x1400 unless said; exports DISPLAY. It does not reset when its last
# client leaves (-noreset): a reset keeps the next client waiting a tenth of a
# second.
start_xvfb() {
    step "start Xvfb"
    local fifo=$WORK/display i
    rm -f "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1:-1600x1400}x24" -nolisten tcp -ac -noreset 3>"$fifo" \
        >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for ((i = 1; i <= 100; i++)); do
        [ -s "$fifo" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
        sleep 0.1
    done
    [ -s "$fifo" ] || fail "Xvfb chose no display"
    export DISPLAY=:$(head -n 1 "$fifo")
    for ((i = 1; i <= 100; i++)); do
        if xdpyinfo >/dev/null 2>&1; then
            start_probe
            return 0
        fi
        sleep 0.1
    done
    fail "Xvfb on $DISPLAY does not answer"
}

# stop_xvfb: ends the X server (and what the script started on it).
stop_xvfb() {
    stop_probe
    stop_desktop
    stop_process XVFB_PID
}

# start_openbox: the openbox window manager on DISPLAY; returns once it
# manages the screen (it names itself on the root window).
start_openbox() {
    step "start openbox"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    DESKTOP_PID=$!
    local until
    deadline until
    while in_time "$until"; do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$DESKTOP_PID" 2>/dev/null || fail "openbox did not start: $(cat "$WORK/openbox.log")"
        sleep 0.05
    done
    fail "openbox does not manage the screen"
}

# start_weston WxH [--xwayland] [OPTION...]: the weston compositor on its X11
# backend, its output a WxH window on DISPLAY (which gives it a seat: the
# keyboard and pointer of the X server), no panel, every window placed by its
# shell. Sets WAYLAND_ENV (the environment a Wayland client needs), OUTPUT_WID
# (its output window) and, with --xwayland, XWAYLAND_DISPLAY and XWAYLAND_ENV.
start_weston() {
    step "start weston"
    local size=$1 xwayland=-
    shift
    mkdir -m 700 -p "$WORK/xdg"
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\nbackground-color=0xff404040\n' \
        >"$WORK/weston.ini"
    XDG_RUNTIME_DIR=$WORK/xdg weston --config="$WORK/weston.ini" --backend=x11-backend.so \
        --socket=glomix-e2e --width="${size%x*}" --height="${size#*x}" "$@" >"$WORK/weston.log" 2>&1 &
    DESKTOP_PID=$!
    [ "${1:-}" = --xwayland ] && xwayland=weston_xwayland
    await_compositor weston "Weston Compositor" "$xwayland"
    XWAYLAND_ENV=(DISPLAY="$XWAYLAND_DISPLAY")
}

# weston_xwayland: the X display weston's XWayland listens on, as it logs it.
weston_xwayland() {
    sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log"
}

# start_mutter WxH: GNOME's compositor, mutter, nested in DISPLAY: its output
# a WxH window there (which gives it a seat), with XWayland. Sets WAYLAND_ENV,
# OUTPUT_WID, XWAYLAND_DISPLAY and XWAYLAND_ENV (the environment of an X
# client there: mutter's XWayland wants its authorization). Needs a D-Bus
# session bus.
start_mutter() {
    step "start mutter"
    mkdir -m 700 -p "$WORK/xdg"
    XDG_RUNTIME_DIR=$WORK/xdg MUTTER_DEBUG_DUMMY_MODE_SPECS=$1 \
        mutter --nested --wayland --wayland-display=glomix-e2e >"$WORK/mutter.log" 2>&1 &
    DESKTOP_PID=$!
    await_compositor mutter mutter mutter_xwayland
    XWAYLAND_ENV=(DISPLAY="$XWAYLAND_DISPLAY" XAUTHORITY="$(ls "$WORK"/xdg/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)")
}

# mutter_xwayland: the X display mutter's XWayland listens on, as it logs it.
mutter_xwayland() {
    sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$WORK/mutter.log"
}

# await_compositor NAME OUTPUT_TITLE XWAYLAND_FINDER: waits until the
# compositor NAME (its log in WORK/NAME.log) has its Wayland socket, its
# output window (the one whose title begins with OUTPUT_TITLE: OUTPUT_WID)
# and its XWayland (the display XWAYLAND_FINDER prints: XWAYLAND_DISPLAY; a
# finder "-": it runs none). Sets WAYLAND_ENV.
await_compositor() {
    local until
    WAYLAND_ENV=(-u DISPLAY XDG_RUNTIME_DIR="$WORK/xdg" WAYLAND_DISPLAY=glomix-e2e)
    XWAYLAND_DISPLAY=""
    deadline until
    while in_time "$until"; do
        [ "$3" = - ] || XWAYLAND_DISPLAY=$("$3")
        if [ -S "$WORK/xdg/glomix-e2e" ] && { [ "$3" = - ] || [ -n "$XWAYLAND_DISPLAY" ]; } && probe find "$2"; then
            OUTPUT_WID=$PROBE_OUT
            return 0
        fi
        kill -0 "$DESKTOP_PID" 2>/dev/null || fail "$1 did not start: $(tail -n 20 "$WORK/$1.log")"
        sleep 0.05
    done
    fail "$1 did not come up: $(tail -n 20 "$WORK/$1.log")"
}

# start_kwin WxH [undecorated]: KDE's compositor, KWin, on its X11 windowed
# backend in DISPLAY, with XWayland, reading its settings from the work folder
# (never the user's own). It frames windows with the decoration a KDE desktop
# brings (Breeze, where installed); "undecorated" loads none, as a KWin without
# it: windows then draw their own frame. The installed kwin_wayland carries a
# file capability (cap_sys_resource) that a container may refuse to grant: a
# copy without it runs. Sets WAYLAND_ENV, OUTPUT_WID, XWAYLAND_DISPLAY (the X
# display that appeared besides DISPLAY) and XWAYLAND_ENV. Needs a D-Bus
# session bus.
start_kwin() {
    step "start kwin"
    mkdir -m 700 -p "$WORK/xdg" "$WORK/config"
    : >"$WORK/config/kwinrc"
    if [ "${2:-}" = undecorated ]; then
        printf '[org.kde.kdecoration2]\nNoPlugin=true\n' >"$WORK/config/kwinrc"
    fi
    cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland"
    XDG_RUNTIME_DIR=$WORK/xdg XDG_CONFIG_HOME=$WORK/config "$WORK/kwin_wayland" --x11-display "$DISPLAY" \
        --socket glomix-e2e --width "${1%x*}" --height "${1#*x}" --xwayland >"$WORK/kwin.log" 2>&1 &
    DESKTOP_PID=$!
    await_compositor kwin "KDE Wayland Compositor" other_x_display
    XWAYLAND_ENV=(DISPLAY="$XWAYLAND_DISPLAY")
}

# other_x_display: an X display other than DISPLAY that has a socket here.
other_x_display() {
    local sock
    for sock in /tmp/.X11-unix/X*; do
        [ -S "$sock" ] && [ ":${sock#/tmp/.X11-unix/X}" != "$DISPLAY" ] && echo ":${sock#/tmp/.X11-unix/X}" && return
    done
}

# stop_process VAR: ends the process whose id VAR holds, if any, and empties VAR.
stop_process() {
    local pid=${!1:-}
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    printf -v "$1" '%s' ""
}

stop_desktop() {
    stop_process DESKTOP_PID
}

# frame_geometry: prints "X Y W H" of the game window's frame (its client
# area with the window manager's title bar and borders) on the screen.
frame_geometry() {
    local left right top bottom x y w h
    read -r left right top bottom <<<"$(xprop -id "$WID" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= *//p' | tr -d ,)"
    read -r x y w h <<<"$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ {x=$4}
        /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')"
    echo "$((x - ${left:-0})) $((y - ${top:-0})) $((w + ${left:-0} + ${right:-0})) $((h + ${top:-0} + ${bottom:-0}))"
}

# start_probe: one x_probe process serves the script's probe commands over a
# pipe, with one connection to the X server, instead of a process each.
start_probe() {
    stop_probe
    coproc PROBE { exec "$X_PROBE" serve; }
}

stop_probe() {
    stop_process PROBE_PID
}

# probe COMMAND ARG...: an x_probe command (see tests/e2e/x_probe.c), its
# output in PROBE_OUT and its exit code returned. Without the server (the X
# server is gone, or this is a subshell that cannot see it) it runs x_probe.
probe() {
    local line rc=""
    PROBE_OUT=""
    if [ -n "${PROBE_PID:-}" ] && kill -0 "$PROBE_PID" 2>/dev/null && [ -n "${PROBE[1]:-}" ] &&
        printf '%s\n' "$#" "$@" >&"${PROBE[1]}"; then
        while IFS= read -r -t $((E2E_WAIT * 2 + 10)) line <&"${PROBE[0]}"; do
            if [[ $line == "x_probe-done "* ]]; then
                rc=${line#x_probe-done }
                break
            fi
            PROBE_OUT+=${PROBE_OUT:+$'\n'}$line
        done
        [ -n "$rc" ] || fail "x_probe stopped answering ($1)"
        return "$rc"
    fi
    PROBE_OUT=$("$X_PROBE" "$@")
}

# make_game_dir [FOLDER...]: a fresh game folder holding the named data folders
# (default image sound lg), copied from the source's data/ when it has them.
make_game_dir() {
    local d
    GAME_DIR=$WORK/game
    rm -rf "$GAME_DIR"
    mkdir -p "$GAME_DIR"
    [ $# -eq 0 ] && set -- image sound lg
    for d in "$@"; do
        mkdir -p "$GAME_DIR/$d"
        if [ -d "$SRC_DIR/data/$d" ]; then
            cp -R "$SRC_DIR/data/$d/." "$GAME_DIR/$d/"
        fi
    done
    chmod -R a+rX "$GAME_DIR"
}

# start_game [VAR=VALUE...]: runs the game in GAME_DIR with the dummy audio
# driver (overridable) and the given environment, output to game.log.
start_game() {
    echo "   start the game"
    WID=""
    GAME_ENV=("$@")
    GAME_CMD=()
    GAME_STARTS=1
    launch_game
}

# start_command COMMAND...: as start_game, but runs COMMAND as it stands (an
# installed launcher, say, which picks its own folder and environment).
start_command() {
    echo "   start $*"
    WID=""
    GAME_CMD=("$@")
    GAME_STARTS=1
    launch_game
}

launch_game() {
    if [ ${#GAME_CMD[@]} -gt 0 ]; then
        "${GAME_CMD[@]}" >>"$WORK/game.log" 2>&1 &
    else
        (cd "$GAME_DIR" && exec env SDL_AUDIODRIVER=dummy "${GAME_ENV[@]}" ${GAME_RUNNER:-} "$GAME_BIN") \
            >>"$WORK/game.log" 2>&1 &
    fi
    GAME_PID=$!
}

# Now and then, under load, a fresh Xvfb turns a new client away; the game
# then stops at once saying it has no display. That is the X server's hiccup,
# not the game's: start it once more.
display_refused_game() {
    [ "${GAME_STARTS:-0}" -eq 1 ] && ! game_alive &&
        tail -n 3 "$WORK/game.log" 2>/dev/null | grep -q "no display to open the window on"
}

stop_game() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    GAME_PID=""
}

game_alive() {
    [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null
}

# deadline VAR [SECONDS]: sets VAR to the moment (microseconds) a wait begun
# now ends, E2E_WAIT seconds from now by default; in_time VAR: before it.
deadline() {
    printf -v "$1" '%s' $((${EPOCHREALTIME//[!0-9]/} + ${2:-$E2E_WAIT} * 1000000))
}
in_time() {
    ((${EPOCHREALTIME//[!0-9]/} < $1))
}

# find_window: sets WID to the game's visible window (waits for it). The
# window may be re-created when its size changes, so callers look it up again.
find_window() {
    local until
    deadline until
    while in_time "$until"; do
        # the last visible window whose title begins with Glomix
        if probe find Glomix; then
            WID=$PROBE_OUT
            return 0
        fi
        if display_refused_game; then
            echo "   the X server turned the game away; starting it again"
            GAME_STARTS=2
            launch_game
            continue
        fi
        if ! game_alive; then
            wait "$GAME_PID" 2>/dev/null
            fail "the game ended before showing its window (exit status $?)"
        fi
        sleep 0.05
    done
    fail "no window named Glomix within ${E2E_WAIT}s"
}

caption() {
    probe name "$WID" 2>/dev/null
    printf '%s\n' "$PROBE_OUT"
}

# wait_caption TEXT: waits until the window's caption reads TEXT exactly.
wait_caption() {
    local want=$1 until
    deadline until
    while in_time "$until"; do
        find_window
        probe name "$WID" 2>/dev/null && [ "$PROBE_OUT" = "$want" ] && return 0
        sleep 0.05
    done
    fail "caption is \"$(caption)\", expected \"$want\""
}

# window_size: prints "W H", the client size as the X server reports it.
window_size() {
    probe size "$WID"
    printf '%s\n' "$PROBE_OUT"
}

# wait_window_size W H: waits until the X server reports that client size and
# the game has redrawn it: a resize discards the input queued until then, so
# the next input must come after that.
wait_window_size() {
    wait_size "$1" "$2"
    wait_still
}

# wait_size W H [SECONDS]: waits until the X server reports that client size
# (and no more: a window reaching beyond the screen cannot be read back).
wait_size() {
    local want="$1 $2" until
    deadline until "${3:-$E2E_WAIT}"
    while in_time "$until"; do
        find_window
        [ "$(window_size)" = "$want" ] && return 0
        sleep 0.05
    done
    fail "window is $(window_size), expected $want"
}

focus_window() {
    find_window
    probe focus "$WID" 5000 2>/dev/null
}

# xdo ARG...: xdotool, tried again while a busy X server turns it away (it then
# sends nothing); any other failure is its own.
xdo() {
    local try
    for ((try = 1; try <= 20; try++)); do
        xdotool "$@" 2>"$WORK/xdo.err" && return 0
        grep -q "Can't open display" "$WORK/xdo.err" || break
        sleep 0.1
    done
    cat "$WORK/xdo.err" >&2
    return 1
}

# game_sync: waits until the game has read every input sent so far. The X
# server hands the game its events in order, and the game answers a ping
# (_NET_WM_PING) when it reads its queue, so the answer comes after the input.
# A window gone meanwhile (the game ended or re-created it) was left after the
# game read the input that made it so.
game_sync() {
    [ -n "$WID" ] || return 0
    probe sync "$WID" $((E2E_WAIT * 1000))
    case $? in
        0 | 3) ;;
        1) game_alive && fail "the game did not read its input within ${E2E_WAIT}s" ;;
        *) fail "x_probe sync failed on window $WID" ;;
    esac
}

# send_keys KEYSYM...: real key presses (XTEST) to the focused window, one at
# a time: each is sent once the game has read the one before. The game drops a
# key that waited a second in its queue, so keys sent all at once to a game
# that is slow over the first (a busy machine) would be lost.
send_keys() {
    keys_then game_sync "$@"
}

# keys_then WAIT KEYSYM...: real key presses to the focused window, each
# followed by the command WAIT (the game has read it, a compositor's output
# has come to rest).
keys_then() {
    local wait=$1 key
    shift
    for key in "$@"; do
        xdo key --delay "$E2E_KEY_DELAY" "$key" || fail "xdotool key $key"
        "$wait"
    done
}

# keys KEYSYM...: real key presses to the focused game window, the pointer out
# of the way; returns once the game has read them.
keys() {
    focus_window
    park_pointer
    send_keys "$@"
}

# type_text TEXT: typed characters, which the game reads from text input, one
# at a time as send_keys sends keys.
type_text() {
    local i
    focus_window
    park_pointer
    for ((i = 0; i < ${#1}; i++)); do
        xdo type --delay "$E2E_KEY_DELAY" -- "${1:i:1}" || fail "xdotool type ${1:i:1}"
        game_sync
    done
}

# keyboard_types TEXT: puts each character of TEXT beyond ASCII on a key of
# its own (an unused keycode), as a keyboard of that script has it. xdotool
# then types it with that key; otherwise it changes the keyboard for every
# such character and back, and a game that looks the key up after the change
# back finds nothing. Call it before the game starts, in a UTF-8 locale.
keyboard_types() {
    local i code
    for ((i = 0; i < ${#1}; i++)); do
        printf -v code '%d' "'${1:i:1}"
        [ "$code" -gt 127 ] || continue
        probe keysym "$(printf 'U%04X' "$code")" || fail "cannot put ${1:i:1} on the keyboard"
    done
}

# send_pointer_to FX FY: moves the pointer to a fraction of the client area
# without waiting for the game to read the move (the game may be stopped).
send_pointer_to() {
    find_window
    local size w h
    size=$(window_size)
    w=${size% *}
    h=${size#* }
    xdo mousemove --window "$WID" "$(awk -v f="$1" -v n="$w" 'BEGIN {print int(f * n)}')" \
        "$(awk -v f="$2" -v n="$h" 'BEGIN {print int(f * n)}')" || fail "mousemove"
}

# pointer_to FX FY: the same, returning once the game has read the move.
pointer_to() {
    send_pointer_to "$1" "$2"
    game_sync
}

# click_at FX FY [BUTTON]: moves there, then presses and releases the button
# (1 left, 2 middle, 3 right, 4/5 wheel away/toward the player).
click_at() {
    pointer_to "$1" "$2"
    # (--delay: xdotool otherwise sleeps 100 ms after even a single click)
    xdo click --delay 1 "${3:-1}" || fail "click"
    game_sync
}

# close_box: what the window manager sends when the player clicks the close box.
close_box() {
    find_window
    "$WM_CLOSE" "$WID" || fail "could not send WM_DELETE_WINDOW"
}

# wait_exit [EXPECTED_CODE]: waits for the game to end and checks its code.
wait_exit() {
    local want=${1:-0} until rc
    deadline until
    while in_time "$until"; do
        game_alive || break
        sleep 0.05
    done
    game_alive && fail "the game is still running after ${E2E_WAIT}s"
    wait "$GAME_PID"
    rc=$?
    GAME_PID=""
    WID=""
    [ "$rc" -eq "$want" ] || fail "exit code $rc, expected $want"
}

# grab: captures the client area into SHOT (raw RGB) and SHOT_W/SHOT_H.
grab() {
    local until size="" rc
    SHOT=$WORK/shot.rgb
    deadline until
    while in_time "$until"; do
        find_window
        probe grab "$WID" "$SHOT"
        rc=$?
        if [ "$rc" -eq 0 ]; then
            size=$PROBE_OUT
            break
        fi
        # A window re-created or hidden since it was looked up is looked up again.
        [ "$rc" -eq 3 ] || fail "cannot grab window $WID"
        sleep 0.05
    done
    [ -n "$size" ] || fail "window $WID could not be grabbed within ${E2E_WAIT}s"
    shot_size "$size"
}

# shot_size "W H": sets SHOT_W and SHOT_H and checks SHOT holds that picture.
shot_size() {
    SHOT_W=${1% *}
    SHOT_H=${1#* }
    [ "$(stat -c %s "$SHOT")" -eq $((SHOT_W * SHOT_H * 3)) ] || fail "screenshot has the wrong size"
}

# count_color X1 Y1 X2 Y2 RRGGBB...: pixels of exactly that colour in the last
# grab, in the rectangle x1 <= x < x2, y1 <= y < y2 (pixels); for several
# rectangles, their counts on one line.
count_color() {
    probe count "$SHOT" "$SHOT_W" "$@" || fail "cannot count pixels in $SHOT"
    printf '%s\n' "$PROBE_OUT"
}

# count_color_frac FX1 FY1 FX2 FY2 RRGGBB: as count_color, in fractions.
count_color_frac() {
    local box
    box=$(awk -v w="$SHOT_W" -v h="$SHOT_H" -v a="$1" -v b="$2" -v c="$3" -v d="$4" \
        'BEGIN {print int(a * w), int(b * h), int(c * w), int(d * h)}')
    # shellcheck disable=SC2086
    count_color $box "$5"
}

# The rows of a list screen (the menu, the options, the pause screen) start
# this far down the window, in percent of its height: below its picture's top.
ROWS_FROM=50

# text_lines: the lines of yellow (item) and red (selected) text in the
# window's rows (from ROWS_FROM percent of its height down) in the last grab,
# top down, one per output line: "y red yellow" (ink counts). The window is
# BOX ("X1 Y1 X2 Y2" in the grab; "none": there is none) or, unset, the whole
# grab.
text_lines() {
    local y x1 y1 x2 y2 args=() box=${BOX:-0 0 $SHOT_W $SHOT_H}
    [ "$box" != none ] || return 0
    read -r x1 y1 x2 y2 <<<"$box"
    for ((y = y1 + (y2 - y1) * ROWS_FROM / 100; y < y2; y += 4)); do
        args+=("$x1" "$y" "$x2" $((y + 4)) "~FC5454" "$x1" "$y" "$x2" $((y + 4)) "~FCFC54")
    done
    # x_probe itself: a reader called in a command substitution has no served probe.
    "$X_PROBE" count "$SHOT" "$SHOT_W" "${args[@]}" | tr ' ' '\n' | paste - - |
        awk -v step=4 -v from=$((y1 + (y2 - y1) * ROWS_FROM / 100)) '{ y = from + (NR - 1) * step; ink = $1 + $2
            if (ink >= 6) { if (!open) { open = 1; top = y; red = 0; yellow = 0 } red += $1; yellow += $2 }
            else if (open) { open = 0; print top, red, yellow } }
            END { if (open) print top, red, yellow }'
}

# REST: the command that waits until the picture rests and leaves it in
# SHOT; a script reading a compositor's output names its own.
REST=wait_still

# press KEYSYM...: real key presses to the focused window, each followed by the
# picture coming to rest (REST).
press() {
    keys_then "$REST" "$@"
}

# expect_selected ROW WHAT: once the picture rests (REST), row ROW is drawn
# selected.
expect_selected() {
    local got
    "$REST"
    got=$(selected_row)
    [ "$got" = "$1" ] || fail "$2: row $got is drawn selected, not row $1 (lines: $(text_lines | tr '\n' ';'))"
}

# selected_row: the one line of text drawn red (the selected row), counted
# among all lines of text_lines from the top (1-based); "none" when no line
# is, "many" when more than one is.
selected_row() {
    text_lines | awk 'BEGIN { found = "none"; n = 0 }
        { n++; if ($2 > $3) { if (found != "none") { found = "many"; exit } found = n } }
        END { print found }'
}

# expect_color FX1 FY1 FX2 FY2 RRGGBB MIN WHAT: at least MIN such pixels.
expect_color() {
    local n
    n=$(count_color_frac "$1" "$2" "$3" "$4" "$5")
    [ "$n" -ge "$6" ] || fail "$7: $n pixels of #$5 in ($1,$2)-($3,$4), expected at least $6"
}

# wait_still: waits until the game has finished an animation and is idling
# for input again: the picture below the frames-per-second box stays the same
# while the game answers pings promptly (see E2E_QUIET_MS). Leaves that
# picture in SHOT, as grab does.
wait_still() {
    local until size rc
    SHOT=$WORK/shot.rgb
    deadline until
    while :; do
        find_window
        probe settle "$WID" "$E2E_QUIET_MS" "$E2E_LATE_MS" \
            $(((until - ${EPOCHREALTIME//[!0-9]/}) / 1000)) "$SHOT"
        rc=$?
        size=$PROBE_OUT
        [ "$rc" -eq 0 ] && break
        [ "$rc" -eq 3 ] && in_time "$until" || fail "the screen never came to rest"
        sleep 0.05   # the window was re-created or hidden: look it up again
    done
    shot_size "$size"
}

# expect_file FILE PRINTF_FORMAT: the file holds exactly these bytes.
expect_file() {
    printf "$2" >"$WORK/expected"
    expect_bytes "$1"
}

# expect_bytes FILE: the file holds exactly the bytes of $WORK/expected.
expect_bytes() {
    local file=$GAME_DIR/$1
    [ -f "$file" ] || fail "$1 does not exist"
    cmp -s "$WORK/expected" "$file" ||
        fail "$1 differs: got $(od -c "$file" | head -n 8), expected $(od -c "$WORK/expected" | head -n 8)"
}

# line_of FILE N: line N of the file without its CR LF.
line_of() {
    sed -n "${2}p" "$GAME_DIR/$1" | tr -d '\r'
}

# config_text MERGE W H MUSIC SOUND SPEED [NAME]: the bytes of a glomix.ini as
# the game writes it (the name, default guest, as it is given).
config_text() {
    printf 'lg\\zh_cn.lg\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
        "${7:-guest}" "$1" "$2" "$3" "$4" "$5" "$6"
}

# write_config MERGE W H MUSIC SOUND SPEED [NAME]: a glomix.ini as the game writes it.
write_config() {
    config_text "$@" >"$GAME_DIR/glomix.ini"
}

# expect_config [MERGE W H MUSIC SOUND SPEED [NAME]]: glomix.ini holds exactly
# what the game writes for these settings; without them, what a first start
# writes (merge count 3, 400 x 400, both volumes 1, speed 3, guest).
expect_config() {
    [ $# -gt 0 ] || set -- 3 400 400 1 1 3
    config_text "$@" >"$WORK/expected"
    expect_bytes glomix.ini
}

# expect_names NAME...: highscore.db holds these games, by name in file order,
# and its count line says how many.
expect_names() {
    local got
    [ "$(line_of highscore.db 1)" = $# ] || fail "highscore.db counts $(line_of highscore.db 1) games, expected $#"
    got=$(awk 'NR > 1 && NR % 4 == 2' "$GAME_DIR/highscore.db" | tr -d '\r' | paste -sd ' ')
    [ "$got" = "$*" ] || fail "highscore.db holds \"$got\", expected \"$*\""
}

# expect_whole_files: every file the game keeps is complete — glomix.ini has
# its eight CR LF lines, highscore.db a count line and four lines per entry,
# the language file its 21 lines — and no temporary file is left behind.
expect_whole_files() {
    local lines count f
    lines=$(grep -c $'\r$' "$GAME_DIR/glomix.ini")
    [ "$lines" -eq 8 ] && [ "$(wc -l <"$GAME_DIR/glomix.ini")" -eq 8 ] ||
        fail "glomix.ini is not eight CR LF lines: $(od -c "$GAME_DIR/glomix.ini" | head)"
    count=$(line_of highscore.db 1)
    [[ "$count" =~ ^[0-9]+$ ]] || fail "highscore.db has no count line"
    [ "$(wc -l <"$GAME_DIR/highscore.db")" -eq $((1 + 4 * count)) ] ||
        fail "highscore.db does not hold $count whole entries"
    [ "$(wc -l <"$GAME_DIR/lg/zh_cn.lg")" -eq 21 ] || fail "lg/zh_cn.lg is not 21 lines"
    for f in "$GAME_DIR"/* "$GAME_DIR"/lg/*; do
        case ${f#"$GAME_DIR"/} in
            glomix.ini | highscore.db | image | sound | lg | lg/*.lg) ;;
            *) fail "unexpected file left in the game folder: ${f#"$GAME_DIR"/}" ;;
        esac
    done
}

# park_pointer: moves the pointer off every possible window position, so no
# stray mouse message undoes a selection made with the keyboard, and returns
# once the game has read the move: the game serves a pending key before a
# pending mouse message, and any mouse message puts a menu's selection back
# on the pointer's row, so a move read after the next key would undo it.
# A pointer still where the last parking left it is not moved again.
# (Under a bare Xvfb only a move relative to a window takes effect; one far off
# it lands in the screen's corner, beyond any window the game can open.)
PARKED_AT=""
park_pointer() {
    [ -n "$PARKED_AT" ] && [ "$(pointer_location)" = "$PARKED_AT" ] && return 0
    xdo mousemove --window "$WID" 5000 5000 >/dev/null 2>&1
    PARKED_AT=$(pointer_location)
    game_sync
}

# pointer_location: "X Y", where the pointer is on the screen.
pointer_location() {
    xdo getmouselocation --shell 2>/dev/null | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }'
}

# image_rgb NAME: the data image converted to raw RGB (for 400 x 400 windows,
# where the screens draw their backgrounds pixel for pixel).
image_rgb() {
    local out=$WORK/$1.rgb
    [ -f "$out" ] || convert "$GAME_DIR/image/$1" -depth 8 "rgb:$out" 2>/dev/null ||
        fail "cannot read image/$1"
    echo "$out"
}

# count_color_in_image IMAGE X1 Y1 X2 Y2 RRGGBB: as count_color, in a data image.
count_color_in_image() {
    local saved=$SHOT saved_w=$SHOT_W n
    SHOT=$(image_rgb "$1")
    SHOT_W=$(identify -format '%w' "$GAME_DIR/image/$1")
    shift
    n=$(count_color "$@")
    SHOT=$saved
    SHOT_W=$saved_w
    echo "$n"
}

# rows_match_image IMAGE Y1 Y2: rows y1 <= y < y2 of the last grab equal the
# image's rows byte for byte (a 400-wide window showing the image unscaled).
rows_match_image() {
    local img row_bytes
    img=$(image_rgb "$1")
    row_bytes=$((SHOT_W * 3))
    cmp -s <(tail -c +$(($2 * row_bytes + 1)) "$SHOT" | head -c $((($3 - $2) * row_bytes))) \
        <(tail -c +$(($2 * row_bytes + 1)) "$img" | head -c $((($3 - $2) * row_bytes)))
}

# cell_digest X Y: a digest of board cell (x, y) of the last grab: the 10 x 10
# lattice cell whose corner lies at ((x-1)/10, (y-1)/10) of the window.
cell_digest() {
    probe digest "$SHOT" "$SHOT_W" $((($1 - 1) * SHOT_W / 10)) $((($2 - 1) * SHOT_H / 10)) \
        $(($1 * SHOT_W / 10)) $(($2 * SHOT_H / 10)) || fail "cannot read $SHOT"
    printf '%s\n' "$PROBE_OUT"
}

# in_name_entry: the last grab shows the name entry: its two boxes, from 0.4 to
# 0.9 of the width and 0.4 to 0.6 of the height, filled black, with the yellow
# prompt in the upper one (its ink: small text has few pixels of exactly its
# colour).
in_name_entry() {
    local black yellow area
    area=$(((SHOT_W * 9 / 10 - SHOT_W * 4 / 10) * (SHOT_H * 6 / 10 - SHOT_H * 4 / 10)))
    # As count_color_frac does it, for both boxes in one count.
    # shellcheck disable=SC2046
    read -r black yellow <<<"$(count_color $(awk -v w="$SHOT_W" -v h="$SHOT_H" 'BEGIN {
        print int(0.4 * w), int(0.4 * h), int(0.9 * w), int(0.6 * h), "000000"
        print int(0.4 * w), int(0.4 * h), int(0.9 * w), int(0.5 * h), "~FCFC54" }'))"
    [ "$black" -ge $((area / 2)) ] && [ "$yellow" -ge 30 ]
}

# wait_name_entry: waits until the name entry is on screen.
wait_name_entry() {
    local i
    for ((i = 1; i <= E2E_WAIT * 3; i++)); do
        wait_still
        in_name_entry && return 0
    done
    fail "the name entry never appeared"
}

# play_until_over ACTION...: repeats ACTION (a command that drops one pair)
# until the game ends in the name entry; at most 120 pairs.
play_until_over() {
    local n
    for ((n = 1; n <= 120; n++)); do
        wait_still
        if in_name_entry; then
            echo "   the game ended after $((n - 1)) pairs"
            return 0
        fi
        "$@"
    done
    fail "the game did not end after 120 pairs"
}

# start_at_menu [VAR=VALUE...]: starts the game and waits for its menu.
start_at_menu() {
    start_game "$@"
    wait_caption "Glomix - Menu"
}

# start_playing [VAR=VALUE...]: starts the game and opens a game from its menu.
start_playing() {
    start_at_menu "$@"
    keys Return
    wait_caption "Glomix - Play"
}

# abandon_from_pause: on the pause screen, "Return menu" ends the game; the
# name offered is emptied and the entry cancelled, back at the menu.
abandon_from_pause() {
    keys Down Return
    wait_name_entry
    keys Escape Escape
    wait_caption "Glomix - Menu"
}

# leave_by_high_scores: from the name entry, the name is taken with Return,
# then the high score table and the menu are left with Escape: the game ends
# with code 0.
leave_by_high_scores() {
    keys Return
    wait_caption "Glomix - HighScore"
    keys Escape
    wait_caption "Glomix - Menu"
    keys Escape
    wait_exit 0
}

# name_game_as NAME: from the menu (wherever its highlight stands), a game
# begun and abandoned at once, named NAME in the name entry and taken with
# Return, where the game records it.
name_game_as() {
    keys Up Up Up Return
    wait_caption "Glomix - Play"
    keys Escape
    wait_caption "Glomix - Pause"
    keys Down Return
    wait_name_entry
    keys Escape           # empties the name offered
    type_text "$1"
    keys Return
}

# record_as NAME: name_game_as NAME, then back through the high scores to the
# menu.
record_as() {
    name_game_as "$1"
    wait_caption "Glomix - HighScore"
    keys Escape
    wait_caption "Glomix - Menu"
}

# record_whole_game NAME: from the menu, plays a game to its end dropping
# pairs, leaves by the high scores, and checks that highscore.db holds the game
# under NAME (the name glomix.ini offers).
record_whole_game() {
    keys Return
    wait_caption "Glomix - Play"
    play_until_over keys Down
    leave_by_high_scores
    expect_names "$1"
}

# expect_play_board_at_size: the play screen is drawn for the current window
# size: the red separator across the playfield at 30% of the height, and the
# black side panel over the left 30% down to the bottom edge.
expect_play_board_at_size() {
    local y=$((SHOT_H * 3 / 10)) x1=$((SHOT_W * 3 / 10)) red black
    red=$(count_color "$x1" $((y - 1)) "$SHOT_W" $((y + 2)) FC5454)
    [ "$red" -ge $(((SHOT_W - x1) * 9 / 10)) ] ||
        fail "no separator at y=$y for a ${SHOT_W}x$SHOT_H window ($red red pixels)"
    # Columns 2 and 3 of the panel hold only black boxes; the bottom rows must be there too.
    black=$(count_color $((SHOT_W / 10 + 1)) $((SHOT_H * 9 / 10)) $((x1 - 1)) "$SHOT_H" 000000)
    [ "$black" -ge $(((x1 - 2 - SHOT_W / 10 - 1) * (SHOT_H - SHOT_H * 9 / 10) * 9 / 10)) ] ||
        fail "the side panel does not reach the bottom of a ${SHOT_W}x$SHOT_H window"
}

# desktop_command ENTRY: the program that a desktop entry's Exec line starts,
# decoded as a desktop does it: first the value's own escapes (\\ and %%),
# then its shell-like quoting. Glomix's entry passes no arguments.
desktop_command() {
    local value
    value=$(sed -n 's/^Exec=//p' "$1")
    [ -n "$value" ] || fail "no Exec line in $1"
    value=${value//\\\\/\\}
    value=${value//%%/%}
    eval "set -- $value"
    [ $# -eq 1 ] || fail "Exec of $1 has $# words: $value"
    printf '%s\n' "$1"
}

# tree_digest DIR: one line per file, link and folder below DIR with its
# content's digest or its link target, sorted; for seeing what changed.
tree_digest() {
    (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r f; do
        if [ -L "$f" ]; then
            echo "$f -> $(readlink "$f")"
        elif [ -d "$f" ]; then
            echo "$f/"
        else
            echo "$f $(md5sum <"$f" | cut -d' ' -f1)"
        fi
    done)
}
