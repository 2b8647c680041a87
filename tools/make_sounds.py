#!/usr/bin/env python3
"""Synthesizes every sound of the game: five short effects and three music
loops, written as 16-bit mono WAV and encoded to MP3 44.1 kHz with `lame`.
Standard library only; noise comes from fixed-seed generators, so a rerun
gives the same files.

The music is rendered on a circular buffer that is an exact whole number of
bars long: a note or echo that rings past the end continues at the start, so
the loop joins sample for sample. The last bar also thins out and leaves a
short breath at the loop point, so even a player that keeps the MP3 encoder's
lead-in silence joins the loop without a click.

Levels are set on the decoded MP3s by their loudness while sounding (see
tools/sound_levels.py): every effect equally loud, the music a few dB under
them, and no file near full scale, so the mix has room for overlaps.

Usage: tools/make_sounds.py [repo_root]
"""
import array
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_levels  # noqa: E402

SR = 44100
TABLE = 4096
MASK = TABLE - 1


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#4', flats as 'Eb4'."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semis = names[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12)


def harmonic_table(partials):
    """One cycle of a wave made of (harmonic, amplitude) partials, peak 1."""
    t = [sum(a * math.sin(2 * math.pi * h * i / TABLE) for h, a in partials) for i in range(TABLE)]
    peak = max(abs(v) for v in t)
    return [v / peak for v in t]


SINE = harmonic_table([(1, 1.0)])
SOFT = harmonic_table([(1, 1.0), (2, 0.32), (3, 0.14), (4, 0.06), (5, 0.03)])
WARM = harmonic_table([(k, 1.0 / k ** 1.35) for k in range(1, 14)])
HOLLOW = harmonic_table([(k, 1.0 / k) for k in range(1, 12, 2)])


def envelope(n, attack, decay, release, sustain=0.0):
    """Per-sample gain: linear attack (s), exponential fall to `sustain` with
    time constant `decay` (s), linear release over the last `release` s."""
    a = max(1, int(attack * SR))
    r = max(1, int(release * SR))
    k = math.exp(-1.0 / (decay * SR)) if decay > 0 else 1.0
    env = [0.0] * n
    level = 1.0
    for i in range(n):
        if i < a:
            g = i / a
        else:
            level = sustain + (level - sustain) * k
            g = level
        if i >= n - r:
            g *= (n - i) / r
        env[i] = g
    return env


_cache = {}


def cached(fn):
    def wrapper(*args):
        key = (fn.__name__,) + args
        if key not in _cache:
            _cache[key] = fn(*args)
        return _cache[key]
    return wrapper


def osc(table, freq, n, detune=0.0, phase=0.0):
    inc = freq * (1 + detune) * TABLE / SR
    ph = phase * TABLE
    out = [0.0] * n
    for i in range(n):
        out[i] = table[int(ph) & MASK]
        ph += inc
    return out


# ---------------------------------------------------------------- instruments

@cached
def pad(freq, seconds, gain):
    """A warm chord voice: two detuned oscillators, slow swell and release."""
    n = int(seconds * SR)
    a = osc(WARM, freq, n, -0.0025)
    b = osc(WARM, freq, n, +0.0025, 0.37)
    env = envelope(n, 0.35, 2.5, min(0.6, seconds / 3), 0.7)
    # a gentle one-pole low-pass keeps the top soft
    out, y = [0.0] * n, 0.0
    for i in range(n):
        y += 0.18 * ((a[i] + b[i]) * 0.5 - y)
        out[i] = y * env[i] * gain
    return out


@cached
def bell(freq, seconds, gain, ratio=3.5):
    """A small FM bell: bright strike that mellows as it rings."""
    n = int(seconds * SR)
    env = envelope(n, 0.004, seconds * 0.35, min(0.05, seconds / 4))
    wc = 2 * math.pi * freq / SR
    wm = wc * ratio
    idx_decay = math.exp(-1.0 / (0.12 * SR))
    idx = 2.2
    out = [0.0] * n
    for i in range(n):
        out[i] = math.sin(wc * i + idx * math.sin(wm * i)) * env[i] * gain
        idx *= idx_decay
    return out


@cached
def pluck(freq, seconds, gain):
    n = int(seconds * SR)
    s = osc(SOFT, freq, n)
    env = envelope(n, 0.006, seconds * 0.3, min(0.04, seconds / 4))
    return [s[i] * env[i] * gain for i in range(n)]


@cached
def bass(freq, seconds, gain):
    n = int(seconds * SR)
    s = osc(SOFT, freq, n)
    env = envelope(n, 0.008, 0.5, min(0.05, seconds / 3), 0.5)
    return [s[i] * env[i] * gain for i in range(n)]


@cached
def kick(gain):
    n = int(0.28 * SR)
    out, ph = [0.0] * n, 0.0
    for i in range(n):
        t = i / SR
        f = 48 + 90 * math.exp(-t / 0.03)
        ph += 2 * math.pi * f / SR
        out[i] = math.sin(ph) * math.exp(-t / 0.09) * min(1.0, i / 40) * gain
    return out


@cached
def hat(gain, seconds=0.06, seed=7):
    rng = random.Random(seed)
    n = int(seconds * SR)
    out, prev = [0.0] * n, 0.0
    for i in range(n):
        w = rng.uniform(-1, 1)
        out[i] = (w - prev) * 0.5 * math.exp(-i / (0.018 * SR)) * min(1.0, i / 20) * gain
        prev = w
    return out


@cached
def snare(gain):
    rng = random.Random(11)
    n = int(0.2 * SR)
    out, y = [0.0] * n, 0.0
    for i in range(n):
        t = i / SR
        y += 0.45 * (rng.uniform(-1, 1) - y)
        body = math.sin(2 * math.pi * 185 * t) * math.exp(-t / 0.04)
        out[i] = (0.7 * y * math.exp(-t / 0.06) + 0.5 * body) * min(1.0, i / 30) * gain
    return out


# --------------------------------------------------------------- mixing tools

class Loop:
    """A circular mono buffer of an exact number of bars."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = SR * 60 / bpm
        assert abs(self.beat - round(self.beat)) < 1e-9, "beat must be whole samples"
        self.beat = int(round(self.beat))
        self.bar = self.beat * beats_per_bar
        self.n = self.bar * bars
        self.buf = [0.0] * self.n

    def at(self, bar, beat):
        return int(bar * self.bar + beat * self.beat)

    def put(self, start, sound):
        """Adds `sound` at sample `start`, wrapping past the end to the start."""
        n = self.n
        start %= n
        first = min(len(sound), n - start)
        seg = self.buf[start:start + first]
        self.buf[start:start + first] = [a + b for a, b in zip(seg, sound[:first])]
        rest = sound[first:]
        pos = 0
        while rest:
            take = rest[:n]
            seg = self.buf[pos:pos + len(take)]
            self.buf[pos:pos + len(take)] = [a + b for a, b in zip(seg, take)]
            rest = rest[n:]

    def echo(self, delay_beats, feedback, taps):
        """Circular echo: each tap is the dry signal shifted and softened."""
        dry = self.buf[:]
        d = int(delay_beats * self.beat)
        for k in range(1, taps + 1):
            shift = (d * k) % self.n
            shifted = dry[-shift:] + dry[:-shift] if shift else dry
            g = feedback ** k
            self.buf = [a + g * b for a, b in zip(self.buf, shifted)]


def normalise(samples, peak):
    m = max(abs(v) for v in samples) or 1.0
    return [v * peak / m for v in samples]


def db(x):
    return 10 ** (x / 20)


# --------------------------------------------------------------------- music

PROGRESSION_BG1 = [
    ("C", "E", "G"), ("A", "C'", "E'"), ("F", "A", "C'"), ("G", "B", "D'"),
    ("C", "E", "G"), ("A", "C'", "E'"), ("D", "F", "A"), ("G", "B", "D'"),
    ("F", "A", "C'"), ("G", "B", "D'"), ("E", "G", "B"), ("A", "C'", "E'"),
    ("F", "A", "C'"), ("D", "F", "A"), ("G", "B", "D'"), ("C", "E", "G"),
]


def hz(name, octave):
    """A chord-note name ('E' or "E'" for the octave above) at an octave."""
    up = name.endswith("'")
    return note_hz(name.rstrip("'") + str(octave + (1 if up else 0)))


def make_bg1():
    """The game: relaxed and moving, C major, 100 BPM, 16 bars."""
    lp = Loop(100, 16)
    b = lp.beat
    last = len(PROGRESSION_BG1) - 1
    for bar, chord in enumerate(PROGRESSION_BG1):
        final = bar == last
        span = 3.3 if final else 4.0
        for name in chord:
            lp.put(lp.at(bar, 0), pad(hz(name, 4), span * b / SR, 0.10))
        root = hz(chord[0].rstrip("'"), 2)
        bass_beats = [0, 2] if final else [0, 1.5, 2, 3.5]
        for beat in bass_beats:
            if final and beat == 2:
                lp.put(lp.at(bar, beat), bass(root, 1.1 * b / SR, 0.30))
            else:
                lp.put(lp.at(bar, beat), bass(root, 0.45 * b / SR, 0.30))
        # an arpeggio that climbs the chord and turns back
        arp = [chord[0], chord[1], chord[2], chord[1], chord[0], chord[2], chord[1], chord[2]]
        steps = 4 if final else 8
        for k in range(steps):
            octave = 5 if k in (2, 5, 7) else 4
            lp.put(lp.at(bar, k * 0.5), pluck(hz(arp[k], octave), 0.42 * b / SR, 0.12))
        # a bell melody every other bar
        if bar % 2 == 1 and not final:
            lp.put(lp.at(bar, 1), bell(hz(chord[2], 5), 1.2, 0.07))
            lp.put(lp.at(bar, 2.5), bell(hz(chord[1], 5), 0.9, 0.05))
        beats = [0, 1, 2] if final else [0, 1, 2, 3]
        for beat in beats:
            if beat % 2 == 0:
                lp.put(lp.at(bar, beat), kick(0.35))
            if not final:
                lp.put(lp.at(bar, beat + 0.5), hat(0.10))
    lp.echo(0.75, 0.28, 2)
    return lp.buf


PROGRESSION_BG2 = [
    ("A", "C'", "E'"), ("F", "A", "C'"), ("C", "E", "G"), ("G", "B", "D'"),
    ("A", "C'", "E'"), ("F", "A", "C'"), ("G", "B", "D'"), ("E", "G#", "B"),
]


def make_bg2():
    """The menu and the late game: driving, A minor, 140 BPM, 24 bars."""
    lp = Loop(140, 24)
    b = lp.beat
    bars = 24
    for bar in range(bars):
        chord = PROGRESSION_BG2[bar % len(PROGRESSION_BG2)]
        final = bar == bars - 1
        section = bar // 8  # 0 builds, 1 full, 2 full with a lead
        for name in chord:
            lp.put(lp.at(bar, 0), pad(hz(name, 4), (3.2 if final else 4.0) * b / SR, 0.08))
        root = hz(chord[0].rstrip("'"), 2)
        for k in range(6 if final else 8):
            octave_up = k in (3, 7)
            lp.put(lp.at(bar, k * 0.5), bass(root * (2 if octave_up else 1), 0.4 * b / SR, 0.26))
        sixteenths = 10 if final else 16
        pattern = [0, 1, 2, 1, 0, 2, 1, 2]
        for k in range(sixteenths):
            name = chord[pattern[k % 8]]
            octave = 5 if k % 4 == 2 else 4
            gain = 0.09 if k % 4 == 0 else 0.06
            lp.put(lp.at(bar, k * 0.25), pluck(hz(name, octave), 0.22 * b / SR, gain))
        if section == 2 and not final and bar % 2 == 0:
            for beat, name, length in ((0, chord[2], 1.4), (1.5, chord[1], 0.9), (2.5, chord[0], 1.2)):
                lp.put(lp.at(bar, beat), bell(hz(name, 5), length, 0.06))
        for beat in range(3 if final else 4):
            lp.put(lp.at(bar, beat), kick(0.42))
            if beat % 2 == 1:
                lp.put(lp.at(bar, beat), snare(0.22))
        if section > 0 or bar % 2 == 1:
            for k in range(10 if final else 16):
                lp.put(lp.at(bar, k * 0.25), hat(0.07 if k % 2 else 0.04))
    lp.echo(0.75, 0.22, 2)
    return lp.buf


PROGRESSION_BG3 = [
    ("F", "A", "C'", "E'"), ("E", "G", "B", "D'"), ("D", "F", "A", "C'"), ("C", "E", "G", "B"),
    ("F", "A", "C'", "E'"), ("G", "B", "D'", "F'"), ("E", "G", "B", "D'"), ("A", "C'", "E'", "G'"),
    ("D", "F", "A", "C'"), ("G", "B", "D'", "F'"), ("C", "E", "G", "B"), ("C", "E", "G", "B"),
]


def make_bg3():
    """After a game: calm, slow pads and a sparse bell line, 72 BPM, 12 bars."""
    lp = Loop(72, 12)
    b = lp.beat
    last = len(PROGRESSION_BG3) - 1
    melody_rng = random.Random(33)
    for bar, chord in enumerate(PROGRESSION_BG3):
        final = bar == last
        for name in chord:
            lp.put(lp.at(bar, 0), pad(hz(name, 3 if name == chord[0] else 4),
                                      (2.4 if final else 4.0) * b / SR, 0.075))
        lp.put(lp.at(bar, 0), bass(hz(chord[0].rstrip("'"), 2), (2.2 if final else 3.6) * b / SR, 0.16))
        if not final:
            beats = [0.5, 2.0, 3.0] if bar % 2 == 0 else [1.0, 2.5]
            for beat in beats:
                name = chord[melody_rng.randrange(len(chord))]
                lp.put(lp.at(bar, beat), bell(hz(name, 5), 2.0, 0.05, 2.0))
    lp.echo(0.75, 0.3, 2)
    return lp.buf


# ------------------------------------------------------------------- effects

def sweep(f0, f1, seconds, gain, table=SINE):
    n = int(seconds * SR)
    out, ph = [0.0] * n, 0.0
    for i in range(n):
        t = i / n
        f = f0 * (f1 / f0) ** t
        ph += f * TABLE / SR
        out[i] = table[int(ph) & MASK] * gain
    return out


def layer(length, parts):
    """Sums (start seconds, samples) parts into one buffer of `length` s."""
    out = [0.0] * int(length * SR)
    for start, s in parts:
        i0 = int(start * SR)
        for i, v in enumerate(s):
            if i0 + i < len(out):
                out[i0 + i] += v
    return out


def shaped(samples, attack, decay, release=0.02):
    env = envelope(len(samples), attack, decay, release)
    return [a * e for a, e in zip(samples, env)]


def make_down():
    """A ball lands: a soft wooden knock with a low thump."""
    thump = shaped(sweep(150, 60, 0.16, 0.9), 0.002, 0.045)
    knock = pluck(note_hz("G4"), 0.14, 0.5)
    click = hat(0.25, 0.02, 3)
    return layer(0.18, [(0, thump), (0.0, knock), (0, click)])


def make_clear():
    """Balls vanish: a quick rising sparkle over a soft breath of air."""
    rng = random.Random(5)
    n = int(0.5 * SR)
    air, y = [0.0] * n, 0.0
    for i in range(n):
        y += 0.25 * (rng.uniform(-1, 1) - y)
        air[i] = y
    air = shaped(air, 0.04, 0.12, 0.2)
    notes = ["C6", "E6", "G6", "C7"]
    parts = [(0, [v * 0.5 for v in air])]
    for k, name in enumerate(notes):
        parts.append((k * 0.045, bell(note_hz(name), 0.35, 0.35, 2.0)))
    return layer(0.5, parts)


def make_create():
    """A new ball appears: a round bubble pop that rises into a chime."""
    pop = shaped(sweep(280, 900, 0.12, 0.8, SOFT), 0.003, 0.05)
    chime = bell(note_hz("G5"), 0.3, 0.45, 1.0)
    return layer(0.34, [(0, pop), (0.05, chime)])


def make_levelup():
    """A new level: a bright climbing arpeggio that settles on a chord."""
    parts = []
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        parts.append((k * 0.075, bell(note_hz(name), 0.5, 0.35, 2.0)))
        parts.append((k * 0.075, pluck(note_hz(name), 0.2, 0.25)))
    for name in ["C5", "E5", "G5"]:
        parts.append((0.3, pad(note_hz(name), 0.6, 0.25)))
    return layer(0.95, parts)


def make_gameover():
    """The end: a slow falling minor phrase that fades out within 2 s."""
    parts = []
    for k, (name, length) in enumerate([("G4", 0.35), ("Eb4", 0.35), ("C4", 0.35), ("G3", 1.0)]):
        tone = osc(HOLLOW, note_hz(name), int(length * SR))
        tone = shaped(tone, 0.01, length * 0.6, 0.08)
        parts.append((k * 0.3, [v * 0.4 for v in tone]))
        parts.append((k * 0.3, bell(note_hz(name), length + 0.25, 0.25, 1.0)))
    parts.append((0.9, pad(note_hz("C3"), 1.1, 0.35)))
    parts.append((0.9, pad(note_hz("Eb3"), 1.1, 0.25)))
    return layer(2.25, parts)


# ------------------------------------------------------------------- writing

def write_wav(path, samples):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def encode(samples, path, kbps):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(kbps),
                        "--resample", "44.1", wav, path], check=True)


def encode_to_level(samples, path, kbps, level):
    """Encodes with the gain that puts the decoded level while sounding within
    0.1 dB of `level` (dBFS): the encoder moves levels a little, and not quite
    in proportion to the gain, so it takes a pass or two."""
    gain = 1.0
    for _ in range(8):
        encode([v * gain for v in samples], path, kbps)
        measured = sound_levels.sounding_level(path)
        if abs(measured - level) <= 0.1:
            break
        gain *= db(level - measured)
    peak = sound_levels.peak_level(path)
    if peak > MAX_PEAK:
        raise SystemExit(f"{path}: decoded peak {peak:.1f} dBFS is above {MAX_PEAK} dBFS")


EFFECTS = {"down": make_down, "clear": make_clear, "create": make_create,
           "levelup": make_levelup, "gameover": make_gameover}
MUSIC = {"bg1": make_bg1, "bg2": make_bg2, "bg3": make_bg3}
# Levels while sounding (tools/sound_levels.py measures them). Every effect is
# equally loud, and the music sits 6.5 dB under them: heard under a game's
# effects, never drowning them. One effect with the music stays clear of the
# mixer's limiter; only stacked effects reach it.
EFFECT_LEVEL = -18.0
MUSIC_LEVEL = -24.5
MAX_PEAK = -3.0


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    only = set(sys.argv[2:])
    out = os.path.join(root, "data", "sound")
    os.makedirs(out, exist_ok=True)
    for name, fn in EFFECTS.items():
        if only and name not in only:
            continue
        encode_to_level(normalise(fn(), 0.5), os.path.join(out, name + ".mp3"), 64, EFFECT_LEVEL)
    for name, fn in MUSIC.items():
        if only and name not in only:
            continue
        encode_to_level(normalise(fn(), 0.5), os.path.join(out, name + ".mp3"), 96, MUSIC_LEVEL)

if __name__ == "__main__":
    main()
