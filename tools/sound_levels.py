#!/usr/bin/env python3
"""Levels of the game's sounds, as numbers: peak, RMS, samples at full scale
and the level while sounding, for the sound files and for raw recordings of
the mixed output (SDL's disk audio driver writes 16-bit stereo at 44.1 kHz).

The level while sounding is the mean power of the 50 ms windows louder than
-40 dBFS, so pauses between effects do not pull it down; a sine at full scale
sits at -3 dBFS. The game's tests measure the mix the same way.

Usage: tools/sound_levels.py [FILE ...]        (default: data/sound/*.mp3)
       tools/sound_levels.py --raw RECORDING ...
Needs sox to decode MP3 and WAV. Standard library only.
"""
import array
import glob
import math
import os
import subprocess
import sys

SR = 44100
WINDOW_SECONDS = 0.05
GATE_DB = -40.0
FULL = 32768.0
MUSIC = ("bg1", "bg2", "bg3")


def decode(path, channels=1):
    """A sound file as 16-bit samples at 44.1 kHz, decoded by sox."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(SR), "-e", "signed", "-b", "16",
                          "-c", str(channels), "-"], capture_output=True, check=True).stdout
    samples = array.array("h")
    samples.frombytes(raw)
    return samples


def read_raw(path):
    """A disk-driver recording: native 16-bit samples, stereo interleaved."""
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    return samples


def db(power):
    return 10 * math.log10(power) if power > 0 else -999.0


def levels(samples, channels=1):
    """dict of peak_db, rms_db, sounding_db (dBFS) and full_scale (count)."""
    n = len(samples)
    squares = sum(v * v for v in samples)
    window = int(WINDOW_SECONDS * SR) * channels
    gate = 10 ** (GATE_DB / 10)
    loud, counted = 0.0, 0
    for at in range(0, n - window + 1, window):
        part = samples[at:at + window]
        power = sum(v * v for v in part) / (window * FULL * FULL)
        if power >= gate:
            loud += power
            counted += 1
    peak = max((abs(v) for v in samples), default=0)
    return {
        "peak_db": 20 * math.log10(peak / FULL) if peak else -999.0,
        "rms_db": db(squares / (n * FULL * FULL)) if n else -999.0,
        "sounding_db": db(loud / counted) if counted else -999.0,
        "full_scale": sum(1 for v in samples if v >= 32767 or v <= -32768),
    }


def sounding_level(path):
    return levels(decode(path))["sounding_db"]


def peak_level(path):
    return levels(decode(path))["peak_db"]


def report(rows):
    print(f"{'file':28s} {'peak':>7s} {'RMS':>7s} {'sounding':>9s} {'full scale':>11s}")
    for name, lv in rows:
        print(f"{name:28s} {lv['peak_db']:7.1f} {lv['rms_db']:7.1f} {lv['sounding_db']:9.1f} "
              f"{lv['full_scale']:11d}")


def main():
    args = sys.argv[1:]
    if args and args[0] == "--raw":
        report([(os.path.basename(p), levels(read_raw(p), 2)) for p in args[1:]])
        return
    if not args:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        args = sorted(glob.glob(os.path.join(root, "data", "sound", "*.mp3")))
    rows = [(os.path.basename(p), levels(decode(p))) for p in args]
    report(rows)
    music = [lv["sounding_db"] for name, lv in rows if name.split(".")[0] in MUSIC]
    effects = [lv["sounding_db"] for name, lv in rows if name.split(".")[0] not in MUSIC]
    if music and effects:
        print(f"music under the effects while sounding: {min(effects) - max(music):.1f} to "
              f"{max(effects) - min(music):.1f} dB")


if __name__ == "__main__":
    main()
