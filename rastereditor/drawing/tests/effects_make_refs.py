#!/usr/bin/env python3
"""Makes the reference rasters of effects_rotate_test.cpp with ImageMagick.

Writes four source pictures of odd sizes into effects_data/ (1-bit PBM,
8-bit grey PGM, a 16-colour PPM and a 24-bit PPM) and, for each, what
`convert` makes of it with -rotate -90, 180 and 90, -flop, -flip and -negate.
Run it from any folder; it needs `convert` (Debian imagemagick).
"""
import os
import subprocess

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "effects_data")
OPS = {
    "rot90": ["-rotate", "-90"],     # a quarter turn counter-clockwise
    "rot180": ["-rotate", "180"],
    "rot270": ["-rotate", "90"],
    "mirror": ["-flop"],
    "flip": ["-flip"],
    "negate": ["-negate"],
}


def lcg(seed):
    while True:
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        yield seed >> 8


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def mono(w, h):
    r = lcg(1)
    rows = bytearray()
    for y in range(h):
        bits = [1 if (next(r) % 3 == 0 or x == 0 or y == 0) else 0 for x in range(w)]
        for i in range(0, w, 8):
            byte = 0
            for j in range(8):
                byte = (byte << 1) | (bits[i + j] if i + j < w else 0)
            rows.append(byte)
    return b"P4\n%d %d\n" % (w, h) + bytes(rows)


def grey(w, h):
    r = lcg(2)
    return b"P5\n%d %d\n255\n" % (w, h) + bytes((next(r) % 256) for _ in range(w * h))


def colour(w, h, seed, levels):
    r = lcg(seed)
    data = bytearray()
    for i in range(w * h):
        if levels:
            c = levels[next(r) % len(levels)]
            data += bytes(c)
        else:
            data += bytes((next(r) % 256, next(r) % 256, next(r) % 256))
    return b"P6\n%d %d\n255\n" % (w, h) + bytes(data)


def main():
    os.makedirs(HERE, exist_ok=True)
    sixteen = [((i * 53) % 256, (i * 97) % 256, (i * 151 + 7) % 256) for i in range(16)]
    sources = {
        "mono.pbm": mono(19, 11),
        "grey.pgm": grey(13, 9),
        "c16.ppm": colour(11, 7, 3, sixteen),
        "c24.ppm": colour(15, 9, 4, None),
    }
    for name, data in sources.items():
        write(name, data)
        stem, ext = os.path.splitext(name)
        for op, args in OPS.items():
            out = os.path.join(HERE, "%s_%s%s" % (stem, op, ext))
            subprocess.run(["convert", os.path.join(HERE, name)] + args + ["-depth", "8" if ext != ".pbm" else "1", out],
                           check=True)


if __name__ == "__main__":
    main()
