#!/usr/bin/env python3
"""Decodes each music loop with libmpg123 (the decoder the game plays MP3
through, with its gapless trimming) and reports the length and how the end
joins the start: the step across the join against the loop's typical step.

Usage: tools/check_loops.py [repo_root]
"""
import array
import ctypes
import os
import sys

MPG123_OK, MPG123_NEW_FORMAT, MPG123_DONE = 0, -11, -12
MPG123_MONO, MPG123_ENC_SIGNED_16 = 1, 0xD0


def decode(lib, path):
    err = ctypes.c_int()
    mh = lib.mpg123_new(None, ctypes.byref(err))
    lib.mpg123_format_none(mh)
    lib.mpg123_format(mh, ctypes.c_long(44100), MPG123_MONO, MPG123_ENC_SIGNED_16)
    if lib.mpg123_open(mh, path.encode()) != MPG123_OK:
        raise SystemExit("cannot open " + path)
    out = array.array("h")
    buf = ctypes.create_string_buffer(65536)
    done = ctypes.c_size_t()
    while True:
        rc = lib.mpg123_read(mh, buf, len(buf), ctypes.byref(done))
        chunk = array.array("h")
        chunk.frombytes(buf.raw[:done.value])
        out.extend(chunk)
        if rc == MPG123_DONE:
            break
        if rc not in (MPG123_OK, MPG123_NEW_FORMAT):
            raise SystemExit("decode error %d in %s" % (rc, path))
    lib.mpg123_close(mh)
    lib.mpg123_delete(mh)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    lib = ctypes.CDLL("libmpg123.so.0")
    lib.mpg123_new.restype = ctypes.c_void_p
    for name in ("mpg123_format_none", "mpg123_format", "mpg123_open", "mpg123_read",
                 "mpg123_close", "mpg123_delete"):
        getattr(lib, name).argtypes = [ctypes.c_void_p] + ([] if name in (
            "mpg123_format_none", "mpg123_close", "mpg123_delete") else [])
    lib.mpg123_format.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_int, ctypes.c_int]
    lib.mpg123_open.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.mpg123_read.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                                ctypes.POINTER(ctypes.c_size_t)]
    lib.mpg123_init()
    for name in ("bg1", "bg2", "bg3"):
        s = decode(lib, os.path.join(root, "data", "sound", name + ".mp3"))
        steps = sorted(abs(s[i + 1] - s[i]) for i in range(len(s) - 1))
        typical = steps[len(steps) * 99 // 100]
        join = abs(s[0] - s[-1])
        edge = max(abs(v) for v in list(s[:441]) + list(s[-441:]))
        print("%s: %d samples (%.3f s); join step %d, 99th-percentile step %d; "
              "peak within 10 ms of the join %d" % (name, len(s), len(s) / 44100, join, typical, edge))


if __name__ == "__main__":
    main()
