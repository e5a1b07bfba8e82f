#!/usr/bin/env python3
"""Makes the PCX fixtures and the pixels netpbm's pcxtoppm decodes them to.

Each picture is written as a PPM here, coded as PCX by ppmtopcx, and
decoded back by pcxtoppm into <name>.ppm, the reference. Two files are
written by hand as well: a two-colour file of version 3 whose palette is
all black, one whose runs go on from one row into the next, and one of
sixteen colours of version 3 with an empty palette.

Needs netpbm. Run from this folder: python3 make_reference.py
"""
import os
import struct
import subprocess
import tempfile

W, H = 45, 23  # an odd width: rows end inside a byte and are padded


def ppm(path, colour):
    with open(path, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (W, H))
        for y in range(H):
            for x in range(W):
                f.write(bytes(colour(x, y)))


def two(x, y):
    return (0, 0, 0) if (x * x + y * y) % 7 < 3 else (255, 255, 255)


SIXTEEN = [(i * 17, (i * 53) % 256, 255 - i * 13) for i in range(16)]


def sixteen(x, y):
    return SIXTEEN[(x // 3 + y) % 16]


def many(x, y):
    return ((x * 5) % 256, (y * 11) % 256, ((x + y) * 7) % 256)


def grey(x, y):
    v = (x * 6 + y * 3) % 256
    return (v, v, v)


def run(args, out):
    with open(out, 'wb') as f:
        subprocess.run(args, stdout=f, stderr=subprocess.DEVNULL, check=True)


def header(version, bits, planes, bpl, palette=b''):
    h = bytearray(128)
    h[0], h[1], h[2], h[3] = 10, version, 1, bits
    struct.pack_into('<HHHHHH', h, 4, 0, 0, W - 1, H - 1, 72, 72)
    h[16:16 + len(palette)] = palette
    h[65] = planes
    struct.pack_into('<HH', h, 66, bpl, 1)
    return bytes(h)


with tempfile.TemporaryDirectory() as tmp:
    cases = [
        ('mono1', two, []),
        ('pal4planes', sixteen, []),
        ('pal4packed', sixteen, ['-packed']),
        ('pal8', grey, ['-8bit']),
        ('rgb24', many, ['-24bit']),
    ]
    for name, colour, opts in cases:
        src = os.path.join(tmp, name + '.ppm')
        ppm(src, colour)
        run(['ppmtopcx'] + opts + [src], name + '.pcx')

    # Version 3, two colours, a palette of zeros.
    bpl = (W + 15) // 16 * 2
    rows = bytearray()
    for y in range(H):
        row = bytearray(bpl)
        for x in range(W):
            if two(x, y) == (255, 255, 255):
                row[x // 8] |= 0x80 >> (x % 8)
        rows += row
    data = bytearray()
    for i in range(0, len(rows), bpl):
        for b in rows[i:i + bpl]:
            data += bytes([0xC1, b])
    with open('mono_v3.pcx', 'wb') as f:
        f.write(header(3, 1, 1, bpl) + data)

    # One run of white over all rows but the last, 8 bits of grey.
    bpl = W + 1
    data = bytearray()
    left = bpl * (H - 1)
    while left:
        n = min(left, 63)
        data += bytes([0xC0 | n, 200])
        left -= n
    for x in range(bpl):
        data += bytes([0xC1, x * 5])
    pal = b'\x0c' + bytes(v for i in range(256) for v in (i, i, i))
    with open('runs8.pcx', 'wb') as f:
        f.write(header(5, 8, 1, bpl) + data + pal)

    # Sixteen colours in four planes, version 3, the palette left empty.
    with open('pal4planes.pcx', 'rb') as f:
        b = bytearray(f.read())
    b[1] = 3
    b[16:64] = bytes(48)
    with open('pal4_v3.pcx', 'wb') as f:
        f.write(b)

    for name in [c[0] for c in cases] + ['mono_v3', 'runs8', 'pal4_v3']:
        run(['pcxtoppm', name + '.pcx'], name + '.ppm')
