#!/usr/bin/env bash
# A freshly installed Debian machine in a folder, to prove that the README's
# two commands set up everything they need: a minimal root made by debootstrap
# (--variant=minbase, Debian 13 "trixie" or Debian 12 "bookworm") holding a
# clone of this repository's committed HEAD in /root/glomix, with only make,
# git and ca-certificates installed. Needs root. CI (.ci/run, or `make
# fresh-check`) uses it.
#
#   tools/fresh_root.sh create DIR [RELEASE] makes DIR such a root (bookworm or trixie; default bookworm)
#   tools/fresh_root.sh run DIR COMMAND...   runs COMMAND as root in DIR's clone
#   tools/fresh_root.sh remove DIR           ends what still runs in DIR, unmounts, deletes
#
# Each release's base system is made once a week and kept as a tarball in
# $CACHE (/var/cache/glomix-ci); the package files apt downloads inside a root
# are kept there too, a folder per release, so a second run on the same
# machine downloads little. Each
# root still starts without package lists or any installed package beyond the
# base. `run` mounts /proc, /sys, /dev, /dev/pts and a fresh /dev/shm into the
# root for the command's time and unmounts them after, whatever happens; with
# DISPLAY set, it also shares the X server's socket folder (/tmp/.X11-unix)
# and DISPLAY with the command.
set -euo pipefail

CACHE=${GLOMIX_CI_CACHE:-/var/cache/glomix-ci}
MIRROR=${GLOMIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
SECURITY_MIRROR=${GLOMIX_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
BASE_MAX_AGE_DAYS=7
CLONE=/root/glomix
repo=$(cd "$(dirname "$0")/.." && pwd)

die() {
    echo "fresh_root: $*" >&2
    exit 1
}

usage() {
    sed -n '9,11p' "$0" >&2
    exit 2
}

need_root() {
    [ "$(id -u)" -eq 0 ] || die "needs root (it runs debootstrap, chroot and mount)"
}

# host_packages PACKAGE...: installs on this machine what is missing of them.
host_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "fresh_root: installing ${missing[*]} on this machine"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# base_tarball RELEASE: prints the cached base system of RELEASE, made anew
# when missing or older than BASE_MAX_AGE_DAYS. Two runs at once take turns
# (flock).
base_tarball() {
    local release=$1 tar=$CACHE/$1-minbase.tar tmp
    mkdir -p "$CACHE"
    exec 9>"$CACHE/lock"
    flock 9
    if [ -z "$(find "$tar" -mtime -"$BASE_MAX_AGE_DAYS" 2>/dev/null)" ]; then
        host_packages debootstrap >&2
        tmp=$(mktemp -d "$CACHE/base.XXXXXX")
        echo "fresh_root: debootstrap --variant=minbase $release ($MIRROR)" >&2
        debootstrap --variant=minbase "$release" "$tmp" "$MIRROR" >"$CACHE/debootstrap-$release.log" 2>&1 ||
            { rm -rf --one-file-system "$tmp"; die "debootstrap failed: $(tail -n 5 "$CACHE/debootstrap-$release.log")"; }
        tar -C "$tmp" --numeric-owner -cpf "$tar.new" .
        mv "$tar.new" "$tar"
        rm -rf --one-file-system "$tmp"
    fi
    exec 9>&-
    echo "$tar"
}

# mounted_below DIR: the mount points at or below DIR, deepest first.
mounted_below() {
    awk -v d="$1" '$2 == d || index($2, d "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# end_processes DIR: ends every process whose root is DIR (what a command left
# running there: an X server, a game), first asking, then by force.
end_processes() {
    local dir=$1 signal pid left
    for signal in TERM KILL; do
        left=0
        for pid in $(ls /proc | grep -x '[0-9]*'); do
            [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$dir" ] || continue
            kill -"$signal" "$pid" 2>/dev/null && left=1
        done
        [ "$left" -eq 0 ] && return 0
        sleep 1
    done
}

release_root() {
    local dir=$1 point
    end_processes "$dir"
    # A point listed may be gone already, taken with another one.
    for point in $(mounted_below "$dir"); do
        umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    done
    [ -z "$(mounted_below "$dir")" ] || die "still mounted below $dir: $(mounted_below "$dir")"
}

cmd_create() {
    local dir=$1 release=${2:-bookworm} tar commit
    need_root
    case $release in
        bookworm | trixie) ;;
        *) die "no such release: $release (bookworm or trixie)" ;;
    esac
    [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] || die "$dir exists and is not empty"
    commit=$(git -C "$repo" rev-parse HEAD)
    tar=$(base_tarball "$release")
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    tar -C "$dir" --numeric-owner -xpf "$tar"
    chmod 755 "$dir"  # a root folder as on a machine: apt's own user must reach its files
    cat >"$dir/etc/apt/sources.list" <<EOF
deb $MIRROR $release main
deb $MIRROR $release-updates main
deb $SECURITY_MIRROR $release-security main
EOF
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    # What the package test may change: this root's packages are its own.
    echo "a throwaway root made by tools/fresh_root.sh" >"$dir/etc/glomix-throwaway-root"
    git clone -q --no-hardlinks "$repo" "$dir$CLONE"
    git -C "$dir$CLONE" checkout -q --detach "$commit"
    echo "fresh_root: $dir holds Debian $(cat "$dir/etc/debian_version") and glomix at ${commit:0:12}"
    cmd_run "$dir" sh -c 'export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends make git ca-certificates >/dev/null'
}

cmd_run() {
    local dir=$1 rc=0
    shift
    need_root
    [ $# -gt 0 ] || usage
    dir=$(cd "$dir" && pwd)
    [ -d "$dir$CLONE" ] || die "$dir is not a root made by '$0 create'"
    RUN_DIR=$dir
    trap 'release_root "$RUN_DIR"' EXIT
    local archives
    archives=$CACHE/apt-archives-$(sed -n 's/^VERSION_CODENAME=//p' "$dir/etc/os-release")
    mkdir -p "$archives/partial"
    # The root bound onto itself is a mount point, as / is on a real machine:
    # tools inside (unshare --mount) need that to make a namespace of their own.
    mount --bind "$dir" "$dir"
    mount --make-private "$dir"
    mount -t proc proc "$dir/proc"
    mount -t sysfs sysfs "$dir/sys"
    mount --bind /dev "$dir/dev"
    mount --bind /dev/pts "$dir/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$dir/dev/shm"
    mount --bind "$archives" "$dir/var/cache/apt/archives"
    local env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
               LANG=C.UTF-8 TERM="${TERM:-dumb}")
    local proxy
    for proxy in http_proxy https_proxy no_proxy; do
        [ -n "${!proxy:-}" ] && env+=("$proxy=${!proxy}")
    done
    if [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$dir/tmp/.X11-unix"
        mount --bind /tmp/.X11-unix "$dir/tmp/.X11-unix"
        env+=(DISPLAY="$DISPLAY")
    fi
    chroot "$dir" /usr/bin/env -i "${env[@]}" /bin/bash -c 'cd "$0" && exec "$@"' "$CLONE" "$@" || rc=$?
    return "$rc"
}

cmd_remove() {
    local dir=$1
    need_root
    [ -d "$dir" ] || return 0
    dir=$(cd "$dir" && pwd)
    release_root "$dir"
    rm -rf --one-file-system "$dir"
}

[ $# -ge 2 ] || usage
command=$1
shift
case $command in
    create) cmd_create "$@" ;;
    run) cmd_run "$@" ;;
    remove) cmd_remove "$@" ;;
    *) usage ;;
esac
