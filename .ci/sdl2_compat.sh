#!/usr/bin/env bash
# In a throwaway Debian 13 root only (tools/fresh_root.sh marks one), after
# `make test` passed on SDL2: puts sdl2-compat (SDL2's API over SDL3) in place
# of SDL2, as Fedora, Arch and others ship it, and runs the game's tests on it
# again: the unit and screen tests, the end-to-end tests in real windows and
# the soak. `make deps-test` must keep sdl2-compat rather than put SDL2 back,
# and the game must be linked with it.
set -euo pipefail
[ -f /etc/glomix-throwaway-root ] || { echo "sdl2_compat: only in a root made by tools/fresh_root.sh" >&2; exit 2; }
cd "$(dirname "$0")/.."
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libsdl2-compat-dev >/dev/null

# sdl2_owner: the package of the SDL2 library the game is linked with.
sdl2_owner() {
    local lib
    lib=$(ldd build/glomix | awk '/libSDL2-2\.0\.so/ { print $3 }')
    [ -n "$lib" ] || { echo "sdl2_compat: the game is not linked with libSDL2" >&2; return 1; }
    dpkg -S "$(readlink -f "$lib")" | cut -d: -f1
}

make --no-print-directory deps-test
dpkg-query -W -f='${Status}' libsdl2-compat-dev | grep -q 'install ok installed' ||
    { echo "sdl2_compat: make deps-test took sdl2-compat away" >&2; exit 1; }
WERROR=ON make --no-print-directory configure-test
cmake --build build -j "$(nproc)"
owner=$(sdl2_owner)
[ "$owner" = libsdl2-compat ] ||
    { echo "sdl2_compat: the game's SDL2 comes from $owner, not sdl2-compat" >&2; exit 1; }
echo "sdl2_compat: the game runs on $(dpkg-query -W -f='${Package} ${Version}' libsdl2-compat)" \
    "over $(dpkg-query -W -f='${Package} ${Version}' 'libsdl3-0*' | head -n 1)"
cd build
../tools/timed.sh "tests on sdl2-compat" ctest --output-on-failure -j "$(nproc)" -LE shipping
