#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz corpora (fuzz/corpus/<target>/
seed-*): small files of every kind each reader meets, edge cases included.
Deterministic, standard library only; a rerun gives the same files. The
shipped data (data/image, data/lg) is not copied: fuzz/run.sh reads it as a
corpus folder of its own. Inputs that once found a fault are named
regression-* and are kept by hand, never written here.

Usage: fuzz/make_seeds.py [repo_root]
"""
import os
import struct
import sys
import zlib

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines)


# ------------------------------------------------------------------ glomix.ini

def config_seeds():
    put("config", "default", crlf("lg\\zh_cn.lg", "guest", "3", "400", "400", "1", "1", "3"))
    put("config", "numbers-on-one-line", crlf("lg\\ja.lg", "a name with spaces", "4 600 300 0.5 0.25 7"))
    put("config", "word-for-width", crlf("lg\\zh_cn.lg", "guest", "3", "wide", "400", "1", "1", "3"))
    put("config", "empty", "")
    put("config", "tiny-volume", crlf("lg\\zh_cn.lg", "guest", "3", "400", "400", "1.38778e-016", "0.7", "3"))
    put("config", "hidden-merge-count", crlf("lg\\ru.lg", "x", "12", "1200", "150", "0", "0", "20"))
    put("config", "out-of-bounds", crlf("", "", "-7", "0", "99999", "-0.5", "3e5", "-2147483648"))
    put("config", "lf-only-no-last-end", "lg/zh_hans.lg\nguest\n2\n450\n450\n1\n1\n1")
    put("config", "signs-and-exponents", crlf("lg\\zh_cn.lg", "guest", "+3", "0400", "4e2", "-1e-320", ".5e+1", "3x"))


# ------------------------------------------------------------------ language files

ENGLISH = ["Arial", "Glomix", "Glomix - Menu", "Pause", "Play", "HighScore", "Option", "Exit",
           "Glomix - Pause", "Resume game", "Return menu", "Glomix - Play", "Your name:",
           "Glomix - HighScore", "Glomix - Option", "Glomix", "Width", "Height", "Music", "Sound", "Speed"]


def language_seeds():
    put("language", "english", crlf(*ENGLISH))
    put("language", "twenty-lines", crlf(*ENGLISH[:20]))
    put("language", "twenty-five-lines", crlf(*(ENGLISH + ["extra"] * 4)))
    put("language", "empty", "")
    put("language", "long-face", crlf("A font family name far longer than thirty-one characters", *ENGLISH[1:]))
    put("language", "no-face", crlf("", *ENGLISH[1:]))
    # GBK: two-byte characters, a lead byte cut off at a line's end, bytes
    # that are no GBK at all, and a tab inside a text.
    gbk = [b"\xcb\xce\xcc\xe5", b"\xd3\xce\xcf\xb7", b"\xb2\xcb\xb5\xa5\x81", b"\xff\xfe\x80",
           b"Resume\tgame", b"\xa1\xa1 spaced \xa1\xa1"]
    put("language", "gbk-edges", b"".join(line + b"\r\n" for line in gbk * 4))
    put("language", "lf-only-no-last-end", "\n".join(ENGLISH))
    put("language", "long-line", crlf("Arial", "W" * 1500, *ENGLISH[2:]))


# ------------------------------------------------------------------ highscore.db

def high_score_seeds():
    def table(entries, count=None):
        lines = [str(len(entries) if count is None else count)]
        for name, score, stage, merge in entries:
            lines += [name, str(score), str(stage), str(merge)]
        return crlf(*lines)

    put("high_scores", "empty-table", crlf("0"))
    put("high_scores", "one-entry", table([("guest", 125, 3, 3)]))
    put("high_scores", "count-says-three", table([("a", 10, 1, 3), ("b b", 20, 2, 4)], count=3))
    put("high_scores", "not-a-number", crlf("many", "guest", "1", "1", "3"))
    put("high_scores", "negative-count", table([("x", 1, 1, 3)], count=-4))
    put("high_scores", "count-beyond-capacity", table([("x", 5, 1, 3)] * 3, count=5000))
    put("high_scores", "extreme-numbers",
        table([("", -2147483648, 2147483647, -1), ("max", 2147483647, 11, 5), ("  spaced  ", 0, 0, 0)]))
    put("high_scores", "equal-scores", table([("first", 50, 1, 3), ("second", 50, 2, 3), ("third", 50, 3, 3)]))
    # The lines the target also adds as games: scores no int holds.
    put("high_scores", "odd-scores", crlf("1", "nan", "inf", "-inf", "1e309", "-2147483649.5", "2147483647.9"))
    full = [("player %d" % i, (i * 7919) % 100000 - 5000, i % 11 + 1, i % 4 + 2) for i in range(999)]
    put("high_scores", "full-table", table(full))
    put("high_scores", "lf-only", "2\nann\n30\n2\n3\nbob\n40\n3\n3")
    # Typed names are GBK: Cyrillic, Latin with accents, Chinese, the one-byte
    # euro sign, and a character whose trail byte reads as ASCII (0x81 0x40).
    put("high_scores", "gbk-names", table([("\xa7\xaa\xa7\xd3\xa7\xd1\xa7\xdf Zo", 360, 2, 5),
                                           ("Jos\xa8\xa6 M\xa8\xb9ller", 90, 1, 3),
                                           ("\xcd\xf5\xd0\xa1\xc3\xf7 5\x80", 660, 4, 2),
                                           ("a\x81\x40", 12, 1, 4)]))


# ------------------------------------------------------------------ pictures

def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def bmp(header, pixels, palette=b"", offset=None):
    if offset is None:
        offset = 14 + len(header) + len(palette)
    return b"BM" + le32(offset + len(pixels)) + le32(0) + le32(offset) + header + palette + pixels


def info_header(w, h, bits, compression=0, image_size=0, colours=0, size=40):
    head = le32(size) + le32(w) + le32(h) + le16(1) + le16(bits) + le32(compression) + le32(image_size)
    head += le32(2835) + le32(2835) + le32(colours) + le32(0)
    return head + b"\0" * (size - 40)


def palette(n):
    return b"".join(bytes([(i * 53) & 255, (i * 97) & 255, (i * 31) & 255, 0]) for i in range(n))


def image_seeds_bmp():
    # 24-bit, bottom-up, rows padded to four bytes.
    px24 = (b"\xff\x00\x00\x00\xff\x00\x00\x00" + b"\x00\x00\xff\xff\xff\xff\x00\x00")
    put("images", "bmp-24bit.bmp", bmp(info_header(2, 2, 24), px24))
    # 32-bit, top-down (negative height).
    put("images", "bmp-32bit-top-down.bmp", bmp(info_header(2, -2, 32), bytes(range(16))))
    # Palette pictures of 8, 4 and 1 bits.
    put("images", "bmp-8bit.bmp", bmp(info_header(3, 3, 8, colours=4), b"\x00\x01\x02\x00" * 3, palette(4)))
    put("images", "bmp-4bit.bmp", bmp(info_header(3, 2, 4, colours=16), b"\x01\x23\x00\x00" * 2, palette(16)))
    put("images", "bmp-1bit.bmp", bmp(info_header(9, 2, 1, colours=2), b"\xaa\x80\x00\x00" * 2, palette(2)))
    # RLE8: a run, an absolute run, end of line, a delta, end of picture.
    rle8 = b"\x03\x01" + b"\x00\x03\x02\x00\x01\x00" + b"\x00\x00" + b"\x00\x02\x01\x00" + b"\x02\x03" + b"\x00\x01"
    put("images", "bmp-rle8.bmp", bmp(info_header(4, 3, 8, compression=1, image_size=len(rle8), colours=4), rle8,
                                       palette(4)))
    # RLE4: runs of two alternating colours, absolute nibbles, end of picture.
    rle4 = b"\x04\x12" + b"\x00\x00" + b"\x00\x03\x34\x50" + b"\x00\x00" + b"\x00\x01"
    put("images", "bmp-rle4.bmp", bmp(info_header(4, 2, 4, compression=2, image_size=len(rle4), colours=16), rle4,
                                       palette(16)))
    # RLE with a run past the row's end and a delta past the picture.
    bad_rle = b"\xff\x01" + b"\x00\x02\xff\xff" + b"\x00\x05\x01\x02"
    put("images", "bmp-rle8-overrun.bmp",
        bmp(info_header(4, 2, 8, compression=1, image_size=len(bad_rle), colours=4), bad_rle, palette(4)))
    # 16-bit with colour masks (5-6-5).
    masks = le32(0xF800) + le32(0x07E0) + le32(0x001F)
    put("images", "bmp-16bit-bitfields.bmp",
        bmp(info_header(2, 2, 16, compression=3) + masks, b"\x00\xf8\xe0\x07\x1f\x00\xff\xff"))
    # The oldest header: 12 bytes, 16-bit sizes, three-byte palette entries.
    core = le32(12) + le16(2) + le16(2) + le16(1) + le16(8)
    put("images", "bmp-core-header.bmp", bmp(core, b"\x00\x01\x00\x00\x01\x00\x00\x00", b"\x00\x00\xff\xff\x00\x00"))
    # V4 and V5 headers, 32-bit with an alpha mask.
    v4 = bytearray(info_header(1, 1, 32, compression=3, size=108))
    v4[40:56] = le32(0xFF0000) + le32(0xFF00) + le32(0xFF) + le32(0xFF000000)
    put("images", "bmp-v4-alpha.bmp", bmp(bytes(v4), b"\x10\x20\x30\x80"))
    put("images", "bmp-v5.bmp", bmp(info_header(1, 1, 24, size=124), b"\x10\x20\x30\x00"))
    # Broken: cut pixels, a pixel offset past the end, a palette that claims too
    # much, a zero height, a header size no format has, and sizes just past the
    # bounds of the game's pictures.
    put("images", "bmp-cut.bmp", bmp(info_header(64, 64, 24), b"\x01\x02\x03"))
    put("images", "bmp-offset-past-end.bmp", bmp(info_header(2, 2, 24), px24, offset=100000))
    put("images", "bmp-huge-palette.bmp", bmp(info_header(2, 2, 8, colours=0xFFFFFFFF), b"\0" * 8, palette(2)))
    put("images", "bmp-zero-height.bmp", bmp(info_header(2, 0, 24), b""))
    put("images", "bmp-odd-header-size.bmp", bmp(info_header(2, 2, 24)[:4].replace(le32(40), le32(20)) +
                                                  info_header(2, 2, 24)[4:], px24))
    put("images", "bmp-2049-wide.bmp", bmp(info_header(2049, 1, 24), b"\0" * 6148))
    put("images", "bmp-257-high.bmp", bmp(info_header(1, 257, 24), b"\0" * (4 * 257)))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(w, h, colour_type, depth, raw, extra=b"", interlace=0, level=9):
    head = struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra + chunk(b"IDAT", zlib.compress(raw, level))
            + chunk(b"IEND", b""))


def rows(h, row):
    return b"".join(b"\0" + row for _ in range(h))


def image_seeds_png():
    put("images", "png-gray1.png", png(3, 3, 0, 1, rows(3, b"\xa0")))
    put("images", "png-gray8-trns.png", png(2, 2, 0, 8, rows(2, b"\x00\x80"), chunk(b"tRNS", b"\x00\x00")))
    put("images", "png-gray16.png", png(2, 1, 0, 16, rows(1, b"\x12\x34\xff\xff")))
    put("images", "png-gray-alpha.png", png(2, 1, 4, 8, rows(1, b"\x40\x00\xc0\xff")))
    put("images", "png-rgb8.png", png(2, 1, 2, 8, rows(1, b"\xff\x00\x00\x00\xff\x00")))
    put("images", "png-rgb16.png", png(1, 1, 2, 16, rows(1, b"\xff\xff\x00\x00\x80\x00")))
    put("images", "png-rgba8.png", png(2, 2, 6, 8, rows(2, b"\xff\x00\x00\xff\x00\x00\xff\x00")))
    put("images", "png-rgba16.png", png(1, 1, 6, 16, rows(1, b"\x12\x34\x56\x78\x9a\xbc\x00\x00")))
    plte = chunk(b"PLTE", b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff")
    put("images", "png-palette2-trns.png", png(4, 2, 3, 2, rows(2, b"\x1b"), plte + chunk(b"tRNS", b"\x00\x80")))
    put("images", "png-palette8.png", png(2, 2, 3, 8, rows(2, b"\x00\x03"), plte))
    put("images", "png-palette-index-past-table.png", png(2, 1, 3, 8, rows(1, b"\x00\xff"), plte))
    put("images", "png-interlaced.png", png(5, 5, 6, 8, rows(5, bytes(range(20))), interlace=1))
    whole = png(4, 4, 6, 8, rows(4, bytes(range(16))))
    put("images", "png-cut.png", whole[:len(whole) - 20])
    bad_crc = bytearray(whole)
    bad_crc[29] ^= 0xFF
    put("images", "png-bad-crc.png", bytes(bad_crc))
    put("images", "png-zero-size.png", png(0, 0, 6, 8, b""))
    put("images", "png-2049-wide.png", png(2049, 1, 0, 1, rows(1, b"\0" * 257)))
    put("images", "png-400x257.png", png(400, 257, 0, 1, rows(257, b"\0" * 50)))
    put("images", "png-ball-sheet-size.png", png(400, 40, 6, 8, rows(40, b"\xff\x00\x00\xff" * 400)))


# ------------------------------------------------------------------ rules

class Provider:
    """Builds an input for the rules target, which reads it with libFuzzer's
    FuzzedDataProvider: every value it takes comes from the end of the input,
    one byte at a time for the small ranges used here."""

    def __init__(self):
        self.taken = bytearray()

    def byte(self, v):
        self.taken.append(v & 255)

    def boolean(self, v):
        self.byte(1 if v else 0)

    def in_range(self, lo, hi, v):
        # One byte covers each range below 256: the value is lo + byte % (hi - lo + 1).
        self.byte(v - lo)

    def uint32(self, v):
        for shift in (24, 16, 8, 0):
            self.byte(v >> shift)

    def data(self):
        return bytes(reversed(self.taken))


def game(merge_byte, seed, hidden, max_level, stage_eleven, cells, moves):
    p = Provider()
    p.byte(merge_byte)
    p.uint32(seed)
    p.boolean(hidden)
    p.in_range(1, 10, max_level)
    if max_level == 10:
        p.boolean(stage_eleven)
    for v in cells:  # 7 columns x 7 rows (4..10), column by column
        p.in_range(0, max_level, v)
    for m in moves:  # 0 left, 1 right, 2 turn, 3 drop
        p.in_range(0, 3, m)
    return p.data()


def rules_seeds():
    import random
    rng = random.Random(1234)
    empty = [0] * 49
    play = [rng.choice([0, 0, 1, 2, 2, 3]) for _ in range(300)]
    put("rules", "default-game", game(1, 7, False, 1, False, empty, play))
    put("rules", "merge-two-level-five", game(0, 99, False, 5, False,
                                              [rng.randrange(6) for _ in range(49)], play))
    put("rules", "hidden-merge-one", game(210, 5, True, 3, False, [rng.randrange(4) for _ in range(49)], play))
    put("rules", "hidden-merge-fifty", game(255, 5, True, 10, True, [rng.randrange(11) for _ in range(49)],
                                             play))
    full = [(x + y) % 2 + 1 for x in range(7) for y in range(7)]
    put("rules", "full-columns", game(3, 11, False, 2, False, full, [3] * 4))
    tens = [10 if y >= 4 else 0 for x in range(7) for y in range(7)]
    put("rules", "level-ten-groups", game(1, 3, False, 10, False, tens, [3] * 40))
    put("rules", "floating-balls", game(1, 8, False, 4, False,
                                         [(y % 2) * ((x + y) % 4 + 1) for x in range(7) for y in range(7)], play))


def main():
    config_seeds()
    language_seeds()
    high_score_seeds()
    image_seeds_bmp()
    image_seeds_png()
    rules_seeds()


if __name__ == "__main__":
    main()
