#!/usr/bin/env python3
"""Checks that the source folders depend one way. Each folder of src/ sits on
a layer; a file may include headers of its own layer and of the layers below,
never of a layer above. settings, records and audio share one layer: they use
each other (the screens of settings play sounds and show texts; sounds take
their volumes from the settings).

    app       entry point, start-up, main menu
    game      board, falling pair, settling, play screen, name code
    settings  records  audio
    ui        drawing and input layer
    platform  the kit, media commands and files on SDL2 and the OS

The test seams in src/platform/testing are linked into the tests and the
benchmarks only: no other source file may include them.

Usage: tools/check_layers.py [repo_root]; prints every include that goes up
and exits 1 when there is one.
"""
import os
import re
import sys

LAYERS = {"platform": 0, "ui": 1, "settings": 2, "records": 2, "audio": 2, "game": 3, "app": 4}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/[^"]+"')
SEAMS = re.compile(r'^\s*#\s*include\s*"platform/testing/')
SEAMS_FOLDER = os.path.join("platform", "testing")


def upward_includes(src):
    for folder in sorted(os.listdir(src)):
        if folder not in LAYERS:
            yield f"src/{folder}: a folder without a layer (add it to tools/check_layers.py)"
            continue
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if SEAMS.match(line) and not os.path.relpath(root, src).startswith(SEAMS_FOLDER):
                            yield (f"{os.path.relpath(path, os.path.dirname(src))}:{number}: "
                                   "includes the test seams, which the game does not link")
                            continue
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target not in LAYERS:
                            yield f"{os.path.relpath(path, os.path.dirname(src))}:{number}: includes an unknown folder {target}"
                        elif LAYERS[target] > LAYERS[folder]:
                            yield (f"{os.path.relpath(path, os.path.dirname(src))}:{number}: "
                                   f"{folder} includes {target}, a layer above it")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = list(upward_includes(os.path.join(root, "src")))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
