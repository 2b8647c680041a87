#!/usr/bin/env python3
"""Checks that the game carries no test code.

The game binary holds none of the test seams (kit_test::, media_test::, the
virtual clock, input scripts): they live in the library glomix_test_seams,
linked into the tests and benchmarks only; the game holds just the hooks they
swap. And the platform's records hold no field that exists only for tests:
every field of a struct or class in src/platform (the seams in
src/platform/testing aside) is read somewhere by the game's own code (the
platform's, or a layer above that takes a result from it), not only written
(a counter the seams read back belongs in the seams).

Usage: tools/check_no_test_code.py path/to/glomix [src_dir]; prints every test
symbol and every field the game only writes, and exits 1 when there is one or
when the symbols cannot be read.
"""
import os
import re
import subprocess
import sys

TEST_SYMBOL = re.compile(r"kit_test|media_test|last_high_score|virtual|script", re.IGNORECASE)
# A symbol every build of the game has: proof that the table was read at all.
KNOWN = "gfx_open_window"


def test_symbols(binary):
    try:
        out = subprocess.run(["nm", "-C", binary], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        return [f"cannot read the symbols of {binary}: {e}"]
    if KNOWN not in out:
        return [f"{binary}: no {KNOWN} among its symbols; not the game, or stripped"]
    return [f"test code in the game: {line}" for line in out.splitlines() if TEST_SYMBOL.search(line)]


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(\\.|[^"\\\n])*"', '""', text)


RECORD = re.compile(r"\b(?:struct|class)\s+\w+[^;{()]*\{")


def record_bodies(text):
    """The bodies of every struct and class, nested ones apart, as (start, end)."""
    for m in RECORD.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        yield m.end(), i - 1


def field_names(body):
    """Names of the data members declared at the body's own level."""
    level, statement = 0, ""
    for c in body:
        if c == "{":
            level += 1
        if level == 0:
            statement += c
        elif level == 1 and c == "}":
            statement = ""  # a nested record or a function body: its name comes after it
        if c == "}":
            level -= 1
        if level == 0 and c == ";":
            decl = re.sub(r"\b(public|private|protected)\s*:", "", statement[:-1]).strip()
            statement = ""
            if not decl or re.match(r"(using|static|friend|typedef|enum|template)\b", decl):
                continue
            head = re.split(r"=|\{", decl, maxsplit=1)[0]
            if "(" in head and not head.startswith("decltype"):
                continue  # a function
            m = re.search(r"(\w+)\s*(\[[^\]]*\])?\s*$", head)
            if m:
                yield m.group(1)


WRITE_AFTER = re.compile(r"\s*(=(?!=)|\+=|-=|\|=|&=|\+\+|--|\.\s*(clear|push_back|emplace_back|reset|assign)\s*\()")
# An object expression right before a member: a.b, a->b, a().b, a[i].b.
OBJECT_BEFORE = re.compile(r"(?:\w+(?:\(\)|\[[^\]]*\])*\s*(?:\.|->)\s*)+$")
KEYWORDS = {"return", "case", "else", "do", "throw", "co_return", "co_yield", "sizeof", "delete", "new"}


def use_of(text, start, end):
    """'read', 'write' or 'declaration', for the name at text[start:end]."""
    before = text[max(0, start - 200):start]
    after = text[end:end + 40]
    chain = OBJECT_BEFORE.search(before)
    if chain:
        before = before[:chain.start()]
    elif before.rstrip().endswith("."):
        return "write"  # a designated initializer: .name = value
    elif re.match(r"\s*(;|=(?!=)|\{|\[)", after):
        word = re.search(r"([\w>*&]+)\s*$", before)
        if word and word.group(1) not in KEYWORDS:
            return "declaration"
    if before.rstrip().endswith(("++", "--")) or WRITE_AFTER.match(after):
        return "write"
    return "read"


def only_written_fields(src):
    platform = os.path.join(src, "platform")
    testing = os.path.join(platform, "testing")
    texts = {}
    for root, _, files in os.walk(src):
        if root == testing or root.startswith(testing + os.sep):
            continue
        for name in files:
            if name.endswith((".cpp", ".h")):
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    texts[path] = without_comments(f.read())
    declared = {}
    for path, text in texts.items():
        if not path.startswith(platform + os.sep):
            continue  # only the platform's records are looked at
        for start, end in record_bodies(text):
            if re.search(r"\boperator\s*(==|<=>)", text[start:end]):
                continue  # compared whole: every field is read
            for field in field_names(text[start:end]):
                declared.setdefault(field, os.path.relpath(path, os.path.dirname(src)))
    problems = []
    for field, where in sorted(declared.items()):
        uses = (use_of(text, m.start(), m.end()) for text in texts.values()
                for m in re.finditer(r"\b" + re.escape(field) + r"\b", text))
        if "read" not in uses:
            problems.append(f"{where}: field {field} is written by the game but never read by it (kept for tests?)")
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    problems = test_symbols(sys.argv[1])
    if len(sys.argv) == 3:
        problems += only_written_fields(sys.argv[2])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
