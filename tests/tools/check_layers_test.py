#!/usr/bin/env python3
"""tools/check_layers.py on small trees of one include each: the rules may
include only themselves and the standard library; the screens may include the
rules. Exits 1 and names the case when the tool judges one wrongly."""
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")

# (file, the line it holds, whether the tool must reject the tree)
CASES = [
    ("game/board.cpp", '#include "ui/draw.h"', True),
    ("game/board.cpp", '#include "audio/sound.h"', True),
    ("game/board.h", '#include "platform/kit.h"', True),
    ("game/board.cpp", '#include "settings/settings.h"', True),
    ("game/board.cpp", '#include "screens/board_view.h"', True),
    ("game/settle_merge.cpp", '#include "game/board.h"', False),
    ("game/board.cpp", "#include <vector>", False),
    ("screens/board_view.cpp", '#include "game/board.h"', False),
    ("platform/kit.cpp", '#include "game/board.h"', True),
]


def rejects(path, line):
    with tempfile.TemporaryDirectory() as root:
        for folder in ("platform", "game", "settings", "records", "audio", "ui", "screens", "app"):
            os.makedirs(os.path.join(root, "src", folder))
        with open(os.path.join(root, "src", path), "w", encoding="utf-8") as f:
            f.write(line + "\n")
        run = subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)
        return run.returncode != 0


def main():
    wrong = [f"{path}: {line}" for path, line, reject in CASES if rejects(path, line) != reject]
    for w in wrong:
        print("judged wrongly:", w)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
