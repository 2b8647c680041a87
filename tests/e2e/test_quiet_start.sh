#!/usr/bin/env bash
# A start on a machine without a sound device prints nothing: the game is
# silent then, which the player needs no message for. The sound library's own
# diagnostics (ALSA's "Unknown PCM default" and the like, written while SDL
# opens the audio device) are kept out of the terminal too.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
start_xvfb
make_game_dir

step "first start and Escape, without a sound device"
# SDL's ALSA backend with a configuration that names no device: what a
# machine without a sound card looks like to it, on any machine.
: >"$WORK/asound.conf"
start_at_menu SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$WORK/asound.conf"
keys Escape
wait_exit 0

step "nothing printed"
# The normal exit joined the media thread, so the device was tried by then.
[ ! -s "$WORK/game.log" ] || fail "the game printed $(wc -l <"$WORK/game.log") lines: $(head -n 3 "$WORK/game.log")"
