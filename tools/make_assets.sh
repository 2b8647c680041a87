#!/usr/bin/env bash
# Rebuilds every generated file: data/image/*, data/sound/*, data/lg/zh_hans.lg
# and packaging/icons/. Needs python3 (standard library), lame and sox.
# Deterministic: a rerun gives the same files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
python3 "$root/tools/make_images.py" "$root"
python3 "$root/tools/make_sounds.py" "$root"
python3 "$root/tools/make_translation.py" "$root"
du -sh "$root/data"
