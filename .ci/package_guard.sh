#!/usr/bin/env bash
# In a throwaway root only (tools/fresh_root.sh marks one), after `make test`
# built the package: with a glomix of the machine's own installed (a stand-in
# package), the package test leaves it alone. It says why, is skipped (code
# 77), and the stand-in is still installed, at its own version, after it.
set -euo pipefail
[ -f /etc/glomix-throwaway-root ] || { echo "package_guard: only in a root made by tools/fresh_root.sh" >&2; exit 2; }
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"; dpkg -r glomix >/dev/null 2>&1 || true' EXIT
mkdir -p "$work/standin/DEBIAN"
cat >"$work/standin/DEBIAN/control" <<'CONTROL'
Package: glomix
Version: 0.0.1-standin
Architecture: all
Maintainer: Glomix CI <ci@glomix.example.org>
Description: the machine's own glomix (a stand-in)
CONTROL
dpkg-deb --build --root-owner-group "$work/standin" "$work/standin.deb" >/dev/null
dpkg -i "$work/standin.deb" >/dev/null

rc=0
bash tests/e2e/test_package.sh build/glomix "$PWD" build >"$work/out" 2>&1 || rc=$?
tail -n 3 "$work/out"
after=$(dpkg-query -W -f='${Version} ${Status}' glomix 2>/dev/null || true)
if [ "$rc" -ne 77 ] || ! grep -q '^SKIP: this machine has its own glomix' "$work/out" ||
    [ "$after" != "0.0.1-standin install ok installed" ]; then
    echo "FAIL package_guard: the package test ended with $rc and left glomix as '${after:-not installed}'" >&2
    exit 1
fi
echo "PASS package_guard: the package test left the machine's own glomix alone"
