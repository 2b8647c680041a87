#!/usr/bin/env bash
# Installs the Debian packages Glomix needs that are missing on this machine.
# Usage: tools/setup-deps.sh run|test|package
# As root it runs apt-get itself; otherwise it prints the one command to run and fails.
# On a system without dpkg it checks nothing and says so (the README lists the packages).
set -euo pipefail
run_pkgs=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev
          libfontconfig-dev libpng-dev fonts-liberation2 fonts-wqy-microhei fonts-vlgothic
          libdecor-0-plugin-1-cairo)
# Building the Debian package: dpkg-shlibdeps and dpkg-buildflags, and file,
# with which CPack finds the programs to strip and to look up.
package_pkgs=(dpkg-dev file)
# The fuzz targets: clang, its sanitizer and libFuzzer runtimes, and the
# symbolizer that puts names and lines into their reports.
fuzz_pkgs=(clang libclang-rt-14-dev llvm-14)
# The tests: GoogleTest; the end-to-end scripts' X server, X clients and the
# C compiler's X libraries (tests/e2e/*.c); ImageMagick, sox and lame for
# pictures and sounds; fc-match (fontconfig) for the fonts of the language
# files; python3 for the checks in tools/; ps (procps) for a failing step's
# evidence; the package checks' lintian, man, desktop-file-validate and
# appstreamcli; the desktops the game is played on: the weston compositor
# (Wayland, XWayland, Mesa's drivers for the windows' pixels) and the openbox
# window manager.
test_pkgs=("${fuzz_pkgs[@]}" googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils libx11-dev libxtst-dev
           imagemagick sox libsox-fmt-mp3 lame fontconfig python3 procps desktop-file-utils appstream lintian man-db
           groff-base weston xwayland libgl1-mesa-dri openbox "${package_pkgs[@]}")
pkgs=("${run_pkgs[@]}")
case ${1:-run} in
  test) pkgs+=("${test_pkgs[@]}") ;;
  package) pkgs+=("${package_pkgs[@]}") ;;
esac
if ! command -v dpkg-query >/dev/null; then
  echo "setup-deps: not a Debian system, so nothing is checked or installed here; the" >&2
  echo "  README's \"Made for\" lists what to install by hand." >&2
  exit 0
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Glomix needs these packages; please run:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
