#!/usr/bin/env python3
"""Draws every picture of the game from code: the three 400 x 400 backgrounds
(24-bit BMP), the ball strip (RGBA PNG) and the application icon in all its
sizes. Standard library only; fully deterministic (no randomness beyond a
fixed-seed generator), so a rerun gives byte-identical files.

Usage: tools/make_images.py [repo_root]
"""
import math
import os
import random
import struct
import sys
import zlib

# The game's colour table; ball L is drawn in the colour its merge count uses
# (entry L + 1), so the side panel's ball and number match.
LEVEL_COLORS = [0x000000, 0xFCFCFC, 0x54FC54, 0xFCFC54, 0xA8A800, 0xFC5454,
                0xFC54FC, 0xA800A8, 0x5454FC, 0x00A8A8, 0xA8A8A8, 0xFCFCFC]


def rgb(c):
    return ((c >> 16) & 255, (c >> 8) & 255, c & 255)


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# ---------------------------------------------------------------- file writers

def write_png(path, w, h, rows, alpha=True):
    """rows: list of h lists of w tuples (r, g, b[, a]) of ints 0..255."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw.extend(px[:4] if alpha else px[:3])
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    ctype = 6 if alpha else 2
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, ctype, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def write_bmp24(path, w, h, rows):
    """A bottom-up 24-bit BMP with a BITMAPINFOHEADER; rows of (r, g, b)."""
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line.extend((b, g, r))
        line.extend(b"\0" * (stride - len(line)))
        pixels.extend(line)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


# --------------------------------------------------------------- float canvas

class Canvas:
    """An RGB float canvas; drawing composites with coverage in 0..1."""

    def __init__(self, w, h, fill=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[list(fill) for _ in range(w)] for _ in range(h)]

    def blend(self, x, y, colour, t):
        if 0 <= x < self.w and 0 <= y < self.h and t > 0:
            p = self.px[y][x]
            t = min(t, 1.0)
            for i in range(3):
                p[i] += (colour[i] - p[i]) * t

    def add(self, x, y, colour, t):
        if 0 <= x < self.w and 0 <= y < self.h and t > 0:
            p = self.px[y][x]
            for i in range(3):
                p[i] += colour[i] * t

    def rows(self):
        return [[tuple(clamp8(v) for v in p) for p in row] for row in self.px]


def vertical_gradient(canvas, stops):
    """stops: [(y_fraction, colour)], sorted by y."""
    for y in range(canvas.h):
        f = (y + 0.5) / canvas.h
        for (f0, c0), (f1, c1) in zip(stops, stops[1:]):
            if f0 <= f <= f1:
                col = mix(c0, c1, (f - f0) / (f1 - f0))
                break
        else:
            col = stops[0][1] if f < stops[0][0] else stops[-1][1]
        for x in range(canvas.w):
            canvas.px[y][x] = list(col)


def glow(canvas, cx, cy, radius, colour, strength):
    """Adds a soft Gaussian light around (cx, cy)."""
    reach = int(radius * 2.5)
    for y in range(int(cy) - reach, int(cy) + reach + 1):
        for x in range(int(cx) - reach, int(cx) + reach + 1):
            d2 = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) / (radius * radius)
            if d2 < 6.25:
                canvas.add(x, y, colour, strength * math.exp(-d2))


def vignette(canvas, amount):
    cx, cy = canvas.w / 2, canvas.h / 2
    for y in range(canvas.h):
        for x in range(canvas.w):
            d = math.hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy) / math.sqrt(2)
            k = 1.0 - amount * d * d
            p = canvas.px[y][x]
            for i in range(3):
                p[i] *= k


# ------------------------------------------------------------- glossy spheres

LIGHT = (-0.45, -0.62, 0.64)
_n = math.sqrt(sum(v * v for v in LIGHT))
LIGHT = tuple(v / _n for v in LIGHT)
HALF = (LIGHT[0], LIGHT[1], LIGHT[2] + 1.0)
_n = math.sqrt(sum(v * v for v in HALF))
HALF = tuple(v / _n for v in HALF)


def sphere_colour(base, nx, ny, gloss=1.0):
    """Shade of a glossy ball of colour base at unit-disc point (nx, ny)."""
    nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
    diffuse = max(0.0, nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2])
    spec = max(0.0, nx * HALF[0] + ny * HALF[1] + nz * HALF[2]) ** 36
    # a faint bounce light on the lower right keeps the dark side from going flat
    bounce = max(0.0, 0.5 * nx + 0.7 * ny) * (1 - nz) * 0.35
    k = 0.42 + 0.72 * diffuse
    col = [base[i] * k + base[i] * bounce for i in range(3)]
    s = spec * 235 * gloss
    return tuple(col[i] + s for i in range(3))


def paint_sphere(canvas, cx, cy, r, base, outline=(26, 22, 34), ss=3):
    """A shaded ball with a dark anti-aliased rim, composited onto the canvas."""
    rin = r - 1.3
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for sy in range(ss):
                for sx in range(ss):
                    px = x + (sx + 0.5) / ss - cx
                    py = y + (sy + 0.5) / ss - cy
                    d = math.hypot(px, py)
                    if d > r:
                        continue
                    cover += 1
                    c = sphere_colour(base, px / r, py / r) if d <= rin else outline
                    for i in range(3):
                        acc[i] += c[i]
            if cover:
                canvas.blend(x, y, tuple(a / cover for a in acc), cover / (ss * ss))


# ------------------------------------------------------------------ the balls

# A bold 3 x 5 digit font: each string is a row, '#' an inked cell.
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": ["##.", ".#.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", "###", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", "..#", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}

BALL_BASE = {
    1: rgb(LEVEL_COLORS[2]),
    2: rgb(LEVEL_COLORS[3]),
    3: (0xC4, 0xA4, 0x10),  # olive pushed towards amber so it parts from yellow
    4: rgb(LEVEL_COLORS[5]),
    5: rgb(LEVEL_COLORS[6]),
    6: (0xB0, 0x10, 0xB4),
    7: (0x5C, 0x5C, 0xFC),
    8: (0x00, 0xB4, 0xB0),
    9: rgb(LEVEL_COLORS[10]),
    10: (0xF4, 0xF0, 0xE6),  # pearl
}
BALL_OUTLINE = (22, 18, 30)
DIGIT_LIGHT = (252, 252, 252)
DIGIT_DARK = (20, 16, 30)
DARK_BALLS = (6, 7)
GOLD = (0xF0, 0xB8, 0x30)


def digit_mask(text, size):
    """Set of inked pixels of `text` centred in a size x size box. In "10" the
    one is a single bar, so both digits fit at the same cell size."""
    cell = 4
    glyphs = [["#"] * 5 if (ch == "1" and len(text) > 1) else DIGITS[ch] for ch in text]
    gap = 3
    width = sum(len(g[0]) * cell for g in glyphs) + (len(glyphs) - 1) * gap
    x0 = (size - width) // 2
    y0 = (size - 5 * cell) // 2 + 1
    ink = set()
    gx = x0
    for glyph in glyphs:
        for row, line in enumerate(glyph):
            for col, c in enumerate(line):
                if c == "#":
                    for yy in range(cell):
                        for xx in range(cell):
                            ink.add((gx + col * cell + xx, y0 + row * cell + yy))
        gx += len(glyph[0]) * cell + gap
    return ink


def ball_tile(level, size=40):
    """One ball as size x size RGBA rows: alpha 0 outside, 255 inside."""
    base = BALL_BASE[level]
    c = size / 2
    r_out, r_in = size / 2 - 0.6, size / 2 - 2.0
    ss = 4
    tile = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            inside = 0
            for sy in range(ss):
                for sx in range(ss):
                    px = x + (sx + 0.5) / ss - c
                    py = y + (sy + 0.5) / ss - c
                    d = math.hypot(px, py)
                    if d <= r_in:
                        col = sphere_colour(base, px / r_in, py / r_in)
                        if level == 10 and r_in - 3.2 < d < r_in - 1.2:
                            col = mix(col, GOLD, 0.85)
                        inside += 1
                    else:
                        col = BALL_OUTLINE
                    for i in range(3):
                        acc[i] += col[i]
            dist = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if dist <= r_out:
                n = ss * ss
                row.append([acc[0] / n, acc[1] / n, acc[2] / n, 255])
            else:
                row.append([0, 0, 0, 0])
        tile.append(row)
    # the level number: dark ink on the light balls, light ink on the two dark
    # ones, each with a 1-pixel edge in the opposite tone so it stays crisp
    ink = digit_mask(str(level), size)
    dark_ball = level in DARK_BALLS
    fill = DIGIT_LIGHT if dark_ball else DIGIT_DARK
    for y in range(size):
        for x in range(size):
            p = tile[y][x]
            if p[3] == 0:
                continue
            if (x, y) in ink:
                p[:3] = fill
            elif any((x + dx, y + dy) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                p[:3] = DIGIT_DARK if dark_ball else mix(p[:3], (255, 255, 255), 0.55)
    out = []
    for row in tile:
        line = []
        for p in row:
            if p[3] == 0:
                line.append((0, 0, 0, 0))
                continue
            q = [clamp8(v) for v in p[:3]]
            if q == [0, 0, 0]:
                q = [8, 8, 12]  # pure black is the transparent key
            line.append((q[0], q[1], q[2], 255))
        out.append(line)
    return out


def make_balls(path):
    tiles = [ball_tile(level) for level in range(1, 11)]
    rows = [sum((tile[y] for tile in tiles), []) for y in range(40)]
    write_png(path, 400, 40, rows)


# ------------------------------------------------------------ the title "Glomix"

# Our own 5 x 7 dot lettering; each '#' becomes a small glossy ball.
TITLE_GLYPHS = [
    [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],  # G
    ["#.", "#.", "#.", "#.", "#.", "#.", ".#"],                         # l
    [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],  # o
    [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],  # m
    [".#.", "...", "##.", ".#.", ".#.", ".#.", "###"],                  # i
    [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],  # x
]
TITLE_COLOURS = [BALL_BASE[1], BALL_BASE[2], BALL_BASE[4], BALL_BASE[5], BALL_BASE[7], BALL_BASE[8]]


def title_dots(pitch, left, top):
    dots = []
    x = left
    for glyph, colour in zip(TITLE_GLYPHS, TITLE_COLOURS):
        for row, line in enumerate(glyph):
            for col, c in enumerate(line):
                if c == "#":
                    dots.append((x + col * pitch + pitch / 2, top + row * pitch + pitch / 2, colour))
        x += (len(glyph[0]) + 1) * pitch
    return dots


def title_width(pitch):
    return (sum(len(g[0]) + 1 for g in TITLE_GLYPHS) - 1) * pitch


# --------------------------------------------------------------- backgrounds

def make_menu(path):
    cv = Canvas(400, 400)
    vertical_gradient(cv, [(0.0, (30, 26, 70)), (0.42, (16, 16, 44)), (0.55, (9, 9, 24)),
                           (1.0, (5, 5, 12))])
    rng = random.Random(1907)
    # faint drifting balls in the upper part, far behind the title
    for _ in range(14):
        x, y = rng.uniform(10, 390), rng.uniform(8, 200)
        level = rng.randint(1, 9)
        glow(cv, x, y, rng.uniform(8, 22), BALL_BASE[level], 0.10)
    # tiny stars
    for _ in range(70):
        x, y = rng.randrange(400), rng.randrange(0, 200)
        cv.add(x, y, (255, 255, 255), rng.uniform(0.05, 0.25))
    pitch = 12
    left = (400 - title_width(pitch)) / 2
    top = 58
    dots = title_dots(pitch, left, top)
    for x, y, colour in dots:
        glow(cv, x, y, 9, colour, 0.09)
    for x, y, colour in dots:
        paint_sphere(cv, x, y, pitch / 2 - 0.3, colour)
    # a reflection of the title on a dark glass floor
    floor = top + 7 * pitch + 10
    for x, y, colour in dots:
        ry = floor + (floor - y) * 0.35 + 4
        if ry < 200:
            glow(cv, x, ry, 3.2, colour, 0.06)
    # a thin line of light parting the title from the items
    for x in range(400):
        t = 1 - abs(x - 200) / 170
        if t > 0:
            cv.add(x, 198, (120, 110, 220), 0.35 * t * t)
            cv.add(x, 199, (60, 55, 120), 0.25 * t * t)
    vignette(cv, 0.35)
    write_bmp24(path, 400, 400, cv.rows())


def make_option(path):
    cv = Canvas(400, 400)
    vertical_gradient(cv, [(0.0, (14, 14, 30)), (0.3, (8, 8, 18)), (1.0, (4, 4, 10))])
    # a soft light behind the title and a fading rule under it
    for x in range(400):
        t = 1 - abs(x - 200) / 190
        if t > 0:
            cv.add(x, 96, (70, 70, 190), 0.45 * t * t)
            cv.add(x, 97, (40, 40, 110), 0.30 * t * t)
    glow(cv, 200, 60, 70, (40, 40, 120), 0.22)
    # large ghost rings low in the corners, too faint to compete with any text
    for cx, cy, r in ((-30, 430, 150), (440, 420, 110)):
        for y in range(400):
            for x in range(400):
                d = abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r)
                if d < 3:
                    cv.add(x, y, (40, 40, 90), 0.22 * (1 - d / 3))
    # small dim balls in the title's corners, clear of every text position
    for i, level in enumerate((1, 4, 7)):
        paint_sphere(cv, 14 + i * 0, 30 + i * 18, 6, mix(BALL_BASE[level], (10, 10, 20), 0.55))
        paint_sphere(cv, 386, 30 + i * 18, 6, mix(BALL_BASE[level + 1], (10, 10, 20), 0.55))
    vignette(cv, 0.4)
    write_bmp24(path, 400, 400, cv.rows())


def well_block(kind):
    """One self-contained 40 x 40 cell of the play background.
    kind: 'field' (the playfield), 'entry' (the entry rows) or 'panel'."""
    if kind == "field":
        face, light, dark = (20, 24, 44), (44, 52, 88), (8, 9, 18)
    elif kind == "entry":
        face, light, dark = (36, 18, 34), (74, 38, 66), (14, 7, 14)
    else:
        face, light, dark = (6, 6, 10), (6, 6, 10), (6, 6, 10)
    block = []
    for y in range(40):
        row = []
        for x in range(40):
            # a recessed tile: bevel 2 px, then a face that is lightest at its centre
            edge = min(x, y, 39 - x, 39 - y)
            if edge < 1:
                col = dark
            elif edge < 3:
                # bevel: lit from the top left, shaded on the bottom right
                col = light if x + y < 39 else dark
                col = mix(face, col, 0.6 if edge == 2 else 0.9)
            else:
                d = math.hypot(x - 19.5, y - 19.5) / 24
                col = mix(face, dark, 0.5 * d * d)
            row.append(col)
        block.append(row)
    return block


def make_play(path):
    cv = Canvas(400, 400, (6, 6, 10))
    blocks = {k: well_block(k) for k in ("field", "entry", "panel")}
    for cy in range(1, 11):
        for cx in range(1, 11):
            if cx >= 4 and cy >= 2:
                kind = "entry" if cy <= 3 else "field"
            else:
                kind = "panel"
            b = blocks[kind]
            for y in range(40):
                for x in range(40):
                    cv.px[(cy - 1) * 40 + y][(cx - 1) * 40 + x] = list(b[y][x])
    write_bmp24(path, 400, 400, cv.rows())


# --------------------------------------------------------------------- icon

def icon_rows(n):
    """The application icon at n x n: three balls of the game on a dark tile."""
    ss = 4 if n < 128 else 2
    s = n / 256.0
    balls = [(92, 160, 62, BALL_BASE[1]), (166, 160, 62, BALL_BASE[4]), (128, 94, 66, BALL_BASE[2])]
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    u = (x + (sx + 0.5) / ss) / s
                    v = (y + (sy + 0.5) / ss) / s
                    col, a = icon_sample(u, v, balls)
                    for i in range(3):
                        acc[i] += col[i] * a
                    acc[3] += a
            k = ss * ss
            if acc[3] > 0:
                row.append(tuple(clamp8(acc[i] / acc[3]) for i in range(3)) + (clamp8(255 * acc[3] / k),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def icon_sample(u, v, balls):
    """Colour and opacity of the 256-unit icon at point (u, v)."""
    # rounded square tile
    m, rad = 12, 44
    qx = max(m + rad - u, 0, u - (256 - m - rad))
    qy = max(m + rad - v, 0, v - (256 - m - rad))
    if math.hypot(qx, qy) > rad:
        return (0, 0, 0), 0.0
    col = mix((34, 30, 78), (10, 10, 26), v / 256)
    if math.hypot(qx, qy) > rad - 5:
        col = (70, 64, 150)
    for cx, cy, r, base in balls:
        d = math.hypot(u - cx, v - cy)
        if d <= r:
            col = sphere_colour(base, (u - cx) / r, (v - cy) / r) if d <= r - 4 else BALL_OUTLINE
    return col, 1.0


def make_icons(root):
    sizes = [16, 24, 32, 48, 64, 128, 256]
    for n in sizes:
        rows = icon_rows(n)
        folder = os.path.join(root, "packaging", "icons", "hicolor", "%dx%d" % (n, n), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "glomix.png"), n, n, rows)
        if n == 256:
            write_png(os.path.join(root, "data", "image", "icon.png"), n, n, rows)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    image = os.path.join(root, "data", "image")
    os.makedirs(image, exist_ok=True)
    make_balls(os.path.join(image, "ball.png"))
    make_menu(os.path.join(image, "menu.bmp"))
    make_option(os.path.join(image, "option.bmp"))
    make_play(os.path.join(image, "play.bmp"))
    make_icons(root)


if __name__ == "__main__":
    main()
