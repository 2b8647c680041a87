#!/usr/bin/env python3
"""Checks that the game binary carries no test code: none of the test seams
(kit_test::, media_test::, the virtual clock, input scripts) nor anything kept
only for tests. The seams live in the library glomix_test_seams, linked into
the tests and benchmarks only; the game holds just the hooks they swap.

Usage: tools/check_no_test_code.py path/to/glomix; prints every test symbol
found and exits 1 when there is one, or when the symbols cannot be read.
"""
import re
import subprocess
import sys

TEST_SYMBOL = re.compile(r"kit_test|media_test|last_high_score|virtual|script", re.IGNORECASE)
# A symbol every build of the game has: proof that the table was read at all.
KNOWN = "gfx_open_window"


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        out = subprocess.run(["nm", "-C", sys.argv[1]], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        print(f"cannot read the symbols of {sys.argv[1]}: {e}")
        return 1
    if KNOWN not in out:
        print(f"{sys.argv[1]}: no {KNOWN} among its symbols; not the game, or stripped")
        return 1
    found = [line for line in out.splitlines() if TEST_SYMBOL.search(line)]
    for line in found:
        print(f"test code in the game: {line}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
