#!/usr/bin/env python3
"""Checks that the source folders depend one way. Each folder of src/ sits on
a layer; a file may include headers of its own layer and of the layers below,
never of a layer above, and no two folders include each other. records and
audio share a layer and leave each other alone.

    app       entry point, start-up
    screens   main menu, play, options, pause and high score screens, clamps;
              the board's picture and the cascade's pacing and sounds
    ui        drawing and input layer, the screen pass, row selection
    records   audio    (texts, language file, high score table; sounds)
    settings  the settings record, glomix.ini, the data files' line rules
    platform  game     (the kit, media commands and files on SDL2 and the OS;
                        the rules as plain state: board, pair, cascade, name code)

So the rules include nothing of the game's other folders: not the drawing,
the sound, the settings or the platform.

The test seams in src/platform/testing are linked into the tests and the
benchmarks only: no other source file may include them.

Usage: tools/check_layers.py [repo_root]; prints every include that goes up
or across and exits 1 when there is one.
"""
import os
import re
import sys

LAYERS = {"platform": 0, "game": 0, "settings": 1, "records": 2, "audio": 2, "ui": 3, "screens": 4, "app": 5}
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
                        elif LAYERS[target] == LAYERS[folder] and target != folder:
                            yield (f"{os.path.relpath(path, os.path.dirname(src))}:{number}: "
                                   f"{folder} includes {target}, a folder beside it")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = list(upward_includes(os.path.join(root, "src")))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
