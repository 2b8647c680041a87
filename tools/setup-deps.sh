#!/usr/bin/env bash
# Installs the Debian packages Glomix needs that are missing on this machine.
# Usage: tools/setup-deps.sh run|test|package
# As root it runs apt-get itself; otherwise it prints the one command to run and fails.
# On a system without dpkg it checks nothing and says so (the README lists the packages).
#
# The names hold on Debian 12 and Debian 13 alike. A need is met by what is
# installed or by what an installed package provides, so a system whose SDL2
# is sdl2-compat (SDL2's API over SDL3, which provides libsdl2-dev) keeps it.
# A need may name alternatives, "a|b", and an alternative may ask for a version,
# "name>=version": the first alternative this release can give is installed.
set -euo pipefail
# Liberation Sans 2: fonts-liberation from Debian 13 on, fonts-liberation2 on
# Debian 12 (whose fonts-liberation is the older 1.07).
run_pkgs=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev
          libfontconfig-dev libpng-dev 'fonts-liberation>=1:2.1|fonts-liberation2' fonts-wqy-microhei
          fonts-vlgothic libdecor-0-plugin-1-cairo)
# Building the Debian package: dpkg-shlibdeps and dpkg-buildflags, and file,
# with which CPack finds the programs to strip and to look up.
package_pkgs=(dpkg-dev file)
# The fuzz targets: clang, its sanitizer and libFuzzer runtimes, and the
# symbolizer that puts names and lines into their reports (each release's
# default LLVM).
fuzz_pkgs=(clang libclang-rt-dev llvm)
# The tests: GoogleTest; the end-to-end scripts' X server, X clients and the
# C compiler's X libraries (tests/e2e/*.c); ImageMagick, sox and lame for
# pictures and sounds; fc-match (fontconfig) for the fonts of the language
# files; python3 for the checks in tools/; ps (procps) for a failing step's
# evidence; the package checks' lintian, man, desktop-file-validate and
# appstreamcli; the desktops the game is played on: the weston compositor
# (Wayland, XWayland, Mesa's drivers for the windows' pixels), the openbox
# window manager, and dbus-run-session (dbus-daemon), which gives each
# compositor case a session bus of its own. GNOME's mutter and KDE's KWin are
# large; their cases run where they are installed (CI installs them).
test_pkgs=("${fuzz_pkgs[@]}" googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils libx11-dev libxtst-dev
           imagemagick sox libsox-fmt-mp3 lame fontconfig python3 procps desktop-file-utils appstream lintian man-db
           groff-base weston xwayland libgl1-mesa-dri openbox dbus-daemon "${package_pkgs[@]}")
needs=("${run_pkgs[@]}")
case ${1:-run} in
  test) needs+=("${test_pkgs[@]}") ;;
  package) needs+=("${package_pkgs[@]}") ;;
esac
if ! command -v dpkg-query >/dev/null; then
  echo "setup-deps: not a Debian system, so nothing is checked or installed here; the" >&2
  echo "  README's \"Made for\" lists what to install by hand." >&2
  exit 0
fi

# What is installed: "name version" for each installed package, and "name -"
# for each name an installed package provides.
installed=$(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Version}\t${Provides}\n' |
  awk -F'\t' '$1 ~ /^ii/ {
      print $2, $3
      n = split($4, provided, /, */)
      for (i = 1; i <= n; i++) { sub(/ .*/, "", provided[i]); if (provided[i] != "") print provided[i], "-" }
    }')

# met ALTERNATIVE: whether this alternative is installed (in the version asked).
met() {
  local name=${1%%>=*} least version
  [ "$name" != "$1" ] && least=${1#*>=} || least=
  while read -r version; do
    [ -z "$least" ] && return 0
    [ "$version" != - ] && dpkg --compare-versions "$version" ge "$least" && return 0
  done < <(awk -v n="$name" '$1 == n { print $2 }' <<<"$installed")
  return 1
}

# need_met NEED: whether any of its alternatives is met.
need_met() {
  local alternative
  IFS='|' read -ra alternatives <<<"$1"
  for alternative in "${alternatives[@]}"; do
    met "$alternative" && return 0
  done
  return 1
}

# installable NEED: prints the first alternative apt can give in the version
# asked (the last one when none can, so apt names what is missing).
installable() {
  local alternative name least candidate
  IFS='|' read -ra alternatives <<<"$1"
  for alternative in "${alternatives[@]}"; do
    name=${alternative%%>=*}
    [ "$name" != "$alternative" ] && least=${alternative#*>=} || least=
    candidate=$(apt-cache policy "$name" 2>/dev/null | awk '/Candidate:/ { print $2 }')
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ] || continue
    [ -z "$least" ] || dpkg --compare-versions "$candidate" ge "$least" || continue
    echo "$name"
    return
  done
  echo "${name:-$1}"
}

missing=()
for need in "${needs[@]}"; do
  need_met "$need" || missing+=("$need")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ "$(id -u)" -eq 0 ] && DEBIAN_FRONTEND=noninteractive apt-get update -qq
names=()
for need in "${missing[@]}"; do
  names+=("$(installable "$need")")
done
if [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${names[@]}"
else
  echo "Glomix needs these packages; please run:" >&2
  echo "  sudo apt-get install ${names[*]}" >&2
  exit 1
fi
