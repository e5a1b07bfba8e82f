#!/usr/bin/env /usr/bin/python3
"""Makes the reference pictures of effects_pixels_table_test.cpp with numpy.

Reads the source pictures that effects_make_refs.py wrote into effects_data/
and writes, for each, the tint, brightness, grey scale, mosaic and softening
results as 24-bit PPM files, and the 30 blend modes of two 24-bit pictures.
Rounding is to the nearest integer with ties to even (numpy's rint).
"""
import os

import numpy as np

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "effects_data")
SOURCES = ["mono.pbm", "grey.pgm", "c16.ppm", "c24.ppm"]
TINT = (200, 80, 255)          # red, green, blue components of the tint
MOSAIC = (3, 2)
ANTIALIAS = 30
BLEND_ORIGIN = (-2, 1)


def tokens(data):
    out, i = [], 2
    while len(out) < (2 if data[:2] == b"P4" else 3):
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        out.append(int(data[i:j]))
        i = j
    return out, i + 1


def read(name):
    data = open(os.path.join(HERE, name), "rb").read()
    kind = data[:2]
    (dims, start) = tokens(data)
    w, h = dims[0], dims[1]
    body = np.frombuffer(data[start:], dtype=np.uint8)
    if kind == b"P4":
        stride = (w + 7) // 8
        bits = np.unpackbits(body[:stride * h].reshape(h, stride), axis=1)[:, :w]
        v = np.where(bits == 1, 0, 255).astype(np.int64)
        return np.stack([v, v, v], axis=2)
    if kind == b"P5":
        v = body[:w * h].reshape(h, w).astype(np.int64)
        return np.stack([v, v, v], axis=2)
    return body[:w * h * 3].reshape(h, w, 3).astype(np.int64)


def write(name, rgb):
    h, w, _ = rgb.shape
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(np.clip(rgb, 0, 255).astype(np.uint8).tobytes())


def colorize(rgb):
    k = np.rint(np.array(TINT, dtype=np.float64) * 2.55)
    lum = rgb.sum(axis=2).astype(np.float64) / 300.0
    return np.clip(np.rint(k[None, None, :] * lum[:, :, None]), 0, 255).astype(np.int64)


def grey(rgb):
    v = np.rint(0.3 * rgb[:, :, 0] + 0.59 * rgb[:, :, 1] + 0.11 * rgb[:, :, 2]).astype(np.int64)
    return np.stack([v, v, v], axis=2)


def mosaic(rgb):
    out = rgb.copy()
    h, w, _ = out.shape
    cw, ch = MOSAIC
    for i in range((w - 1) // cw + 1):
        for j in range((h - 1) // ch + 1):
            x1, y1 = cw * i, ch * j
            x2, y2 = min(cw * (i + 1), w - 1), min(ch * (j + 1), h - 1)
            cell = out[y1:y2 + 1, x1:x2 + 1]
            avg = cell.reshape(-1, 3).sum(axis=0) // cell.shape[0] // cell.shape[1]
            out[y1:y2 + 1, x1:x2 + 1] = avg
    return out


def antialias(rgb):
    out = rgb.copy()
    h, w, _ = out.shape
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            c = out[y, x].copy()
            for (nx, ny) in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                n = out[ny, nx]
                if (n != c).any():
                    out[ny, nx] = np.rint(c + (n - c) * 50.0 / (ANTIALIAS + 50.0))
    return out


def blend(mode, a, b):
    a = a.astype(np.int64)
    b = b.astype(np.int64)
    T = np.rint(64 - 64 * np.cos(np.arange(256) * np.pi / 255)).astype(np.int64)
    with np.errstate(divide="ignore", invalid="ignore"):
        safe = lambda d: np.where(d == 0, 1, d)
        r = {
            0: b,
            1: (a + b) >> 1,
            2: np.clip(a + 2 * b - 256, 0, 255),
            3: np.where(a < 128, (a * b) >> 7, 255 - (((255 - a) * (255 - b)) >> 7)),
            4: np.where(b < 128, a - ((a * (256 - a) * np.maximum(128 - b, 0)) >> 15), a),
            5: np.where(b < 128, (a * b) >> 7, 255 - (((255 - b) * (255 - a)) >> 7)),
            6: np.minimum(255, T[a] + T[b]),
            7: np.where(a + b < 256, np.where(b == 255, 255, np.minimum(255, (a * 128) // safe(255 - b))),
                        np.maximum(0, 255 - ((255 - b) * 128) // safe(a))),
            8: np.where(a + b < 256, np.where(a == 255, 255, np.minimum(255, (b * 128) // safe(255 - a))),
                        np.maximum(0, 255 - ((255 - a) * 128) // safe(b))),
            9: np.where(b == 255, 255, np.minimum(255, (a * a) // safe(255 - b))),
            10: np.where(a == 255, 255, np.minimum(255, (b * b) // safe(255 - a))),
            11: np.where(b == 0, 0, np.maximum(0, 255 - ((255 - a) ** 2) // safe(b))),
            12: np.where(a == 0, 0, np.maximum(0, 255 - ((255 - b) ** 2) // safe(a))),
            13: (a * b) >> 8,
            14: np.minimum(a, b),
            15: np.where(b == 0, 0, np.maximum(0, 255 - ((255 - a) * 256) // safe(b))),
            16: np.where(a == 0, 0, np.maximum(0, 255 - ((255 - b) * 256) // safe(a))),
            17: np.maximum(0, a + b - 256),
            18: 255 - (((255 - a) * (255 - b)) >> 8),
            19: np.maximum(a, b),
            20: np.where(b == 255, 255, np.minimum(255, (a * 256) // safe(255 - b))),
            21: np.where(a == 255, 255, np.minimum(255, (b * 256) // safe(255 - a))),
            22: np.minimum(255, a + b),
            23: np.abs(a - b),
            24: 255 - np.abs(255 - a - b),
            25: a + b - ((a * b) >> 7),
            26: a ^ b,
        }
    if mode in r:
        return r[mode]
    out = a.copy()
    out[..., mode - 27] = b[..., mode - 27]   # 27 red, 28 green, 29 blue
    return out


def main():
    for name in SOURCES:
        stem = os.path.splitext(name)[0]
        rgb = read(name)
        write(stem + "_colorize.ppm", colorize(rgb))
        write(stem + "_bright40.ppm", np.clip(rgb + 40, 0, 255))
        write(stem + "_dark70.ppm", np.clip(rgb - 70, 0, 255))
        write(stem + "_grey.ppm", grey(rgb))
        write(stem + "_mosaic.ppm", mosaic(rgb))
        write(stem + "_antialias.ppm", antialias(rgb))
    target = read("c24.ppm")
    source = read("c24_rot180.ppm")
    ox, oy = BLEND_ORIGIN
    h, w, _ = target.shape
    for mode in range(30):
        out = target.copy()
        ty0, tx0 = max(oy, 0), max(ox, 0)
        ty1, tx1 = min(h, oy + source.shape[0]), min(w, ox + source.shape[1])
        t = target[ty0:ty1, tx0:tx1]
        s = source[ty0 - oy:ty1 - oy, tx0 - ox:tx1 - ox]
        out[ty0:ty1, tx0:tx1] = blend(mode, t, s)
        write("blend_%02d.ppm" % mode, out)


if __name__ == "__main__":
    main()
