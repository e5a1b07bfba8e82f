#!/usr/bin/env python3
"""Makes the group-4 CIT fixture and the pixels it must decode to.

A bilevel picture is written as an uncompressed TIFF, coded in group 4 by
libtiff's tiffcp (one strip), and its strip is put, least significant bit
first, behind a CIT header written here. The reference pixels are those
that libtiff's fax2tiff decodes from the same strip, stored as an
uncompressed TIFF.

Needs libtiff-tools. Run from this folder: python3 make_reference.py
"""
import math
import os
import struct
import subprocess
import tempfile

W, H = 123, 77
# Upper-left corner and non-square pixels (metres).
E0, N0, PX, PY = 7500123.25, 5601789.5, 0.25, 0.4


def picture():
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            ring = abs(math.hypot(x - 60, y - 38) - 25) < 2.5
            diag = (x + 2 * y) % 17 == 0
            box = 5 <= x < 20 and 50 <= y < 70
            row.append(1 if ring or diag or box or y == 0 or x == W - 1 else 0)
        rows.append(row)
    return rows


def packed(rows):
    out = bytearray()
    for row in rows:
        for i in range(0, W, 8):
            b = 0
            for j in range(8):
                if i + j < W and row[i + j]:
                    b |= 0x80 >> j
            out.append(b)
    return bytes(out)


def tiff(width, height, data):
    # Little-endian, one uncompressed strip, white is zero.
    entries = [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, 1), (262, 3, 0),
               (273, 4, 0), (277, 3, 1), (278, 4, height), (279, 4, len(data))]
    at = 8 + 2 + 12 * len(entries) + 4
    ifd = struct.pack('<H', len(entries))
    for tag, typ, val in entries:
        if tag == 273:
            val = at
        ifd += struct.pack('<HHI', tag, typ, 1) + (struct.pack('<HH', val, 0) if typ == 3 else struct.pack('<I', val))
    return b'II*\x00' + struct.pack('<I', 8) + ifd + struct.pack('<I', 0) + data


def strip(path):
    # The one strip of a TIFF written by tiffcp.
    out = subprocess.run(['tiffinfo', '-s', path], capture_output=True, text=True, check=True).stdout
    lines = out.splitlines()
    i = next(k for k, l in enumerate(lines) if 'Strips:' in l)
    off, size = (int(v) for v in lines[i + 1].split('[')[1].rstrip(']').split(','))
    with open(path, 'rb') as f:
        f.seek(off)
        return f.read(size)


def reverse(b):
    return bytes(int(f'{v:08b}'[::-1], 2) for v in b)


def cit(width, height, g4lsb):
    head = bytearray(1024)
    head[0], head[1] = 8, 9
    struct.pack_into('<HHH', head, 2, (1024 - 4) // 2, 24, 3)
    m = [0.0] * 16
    m[0], m[3] = PX, E0 + PX / 2
    m[5], m[7] = PY, N0 - PY / 2
    m[10] = m[15] = 1.0
    struct.pack_into('<16d', head, 56, *m)
    struct.pack_into('<II', head, 184, width, height)
    head[194] = 4
    head[511] = 3
    return bytes(head) + g4lsb


with tempfile.TemporaryDirectory() as tmp:
    raw = os.path.join(tmp, 'raw.tif')
    with open(raw, 'wb') as f:
        f.write(tiff(W, H, packed(picture())))
    g4 = os.path.join(tmp, 'g4.tif')
    subprocess.run(['tiffcp', '-c', 'g4', '-f', 'msb2lsb', '-r', str(H), raw, g4], check=True)
    lsb = reverse(strip(g4))
    with open('g4.cit', 'wb') as f:
        f.write(cit(W, H, lsb))
    stream = os.path.join(tmp, 'stream.g4')
    with open(stream, 'wb') as f:
        f.write(lsb)
    faxed = os.path.join(tmp, 'faxed.tif')
    subprocess.run(['fax2tiff', '-4', '-L', '-W', '-X', str(W), '-o', faxed, stream], check=True,
                   stderr=subprocess.DEVNULL)
    subprocess.run(['tiffcp', '-c', 'none', '-f', 'msb2lsb', '-r', str(H), faxed, 'g4.fax2tiff.tif'], check=True)
