#!/usr/bin/env python3
"""Writes the MicroStation seeds and colour tables from GDAL's 2-D seed
design (gdal-data, MIT; /usr/share/gdal/seed_2d.dgn):

- bin/wzor.dgn (the map writer's seed) and dgn/szablon.dgn (the element
  writer's seed): the seed's elements with working units of 1000 mm per
  metre and 10 positional units per millimetre ("m", "mm"), the global
  origin at 0, and an empty type 66 level 23 element (line-style names)
  before the end marker;
- bin/kolory (256 triples R, G, B, the background first) and bin/color.tbl
  (its first 128 triples): GDAL's default DGN colours, as ogrinfo (gdal-bin)
  reports them for colour indexes 0 .. 255 of a design without a colour
  table (GDAL keeps the background as index 255).

Run from the repository root:
    python3 data/scripts/make_dgn_seeds.py
"""
import os
import re
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..")
SEED = "/usr/share/gdal/seed_2d.dgn"


def middle_endian(v):
    b = struct.pack("<i", v)
    return b[2:4] + b[0:2]


def vax_zero():
    return bytes(8)


def elements(data):
    """The seed's elements up to its end marker."""
    out, pos = [], 0
    while pos + 4 <= len(data) and data[pos] != 0xFF and data[pos + 1] != 0xFF:
        words = data[pos + 2] | data[pos + 3] << 8
        out.append(bytearray(data[pos:pos + 4 + 2 * words]))
        pos += 4 + 2 * words
    return out


def range_bytes(v):
    return middle_endian((v ^ 0x80000000) - (1 << 32) if v ^ 0x80000000 >= 1 << 31 else v ^ 0x80000000)


def line_style_names():
    """Type 66 level 23 with no entries: 742 data words, graphic group 1."""
    e = bytearray(36 + 742 * 2)
    e[0], e[1] = 23, 66
    struct.pack_into("<H", e, 2, 758)
    for off in (4, 8, 12):
        e[off:off + 4] = b"\0\0\0\0"
    for off in (16, 20, 24):
        e[off:off + 4] = b"\xff\xff\xff\xff"
    struct.pack_into("<H", e, 28, 1)
    struct.pack_into("<H", e, 30, 744)
    struct.pack_into("<H", e, 32, 0x0300)
    return e


def seed():
    els = elements(open(SEED, "rb").read())
    tcb = els[0]
    assert tcb[1] & 0x7F == 9 and len(tcb) >= 1256
    uor = 1000 * 10
    tcb[1108:1112] = middle_endian(round(2 ** 32 / uor))
    tcb[1112:1116] = middle_endian(1000)
    tcb[1116:1120] = middle_endian(10)
    tcb[1120:1124] = b"m\0mm"
    tcb[1240:1256] = vax_zero() + vax_zero()
    out = b"".join(bytes(e) for e in els) + bytes(line_style_names()) + b"\xff\xff"
    out += bytes(-len(out) % 512)
    return out


def default_colours(seed_bytes):
    """ogrinfo's colour of each index in a design without a colour table."""
    els = elements(seed_bytes)
    lines = b""
    for c in range(256):
        e = bytearray(36 + 16)
        e[0], e[1] = 1, 3
        struct.pack_into("<H", e, 2, (len(e) - 4) // 2)
        e[4:8] = middle_endian(-0x80000000 + 0)  # xlow 0 as a range value
        e[8:12] = e[4:8]
        e[16:20] = middle_endian(-0x80000000 + 10)
        e[20:24] = middle_endian(-0x80000000 + 10)
        e[24:28] = b"\xff\xff\xff\xff"
        struct.pack_into("<H", e, 30, 10)
        struct.pack_into("<H", e, 32, 0x0200)
        e[35] = c
        e[36:40] = middle_endian(c)
        e[40:44] = middle_endian(0)
        e[44:48] = middle_endian(c + 1)
        e[48:52] = middle_endian(1)
        lines += bytes(e)
    design = b"".join(bytes(e) for e in els) + lines + b"\xff\xff"
    design += bytes(-len(design) % 512)
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "colours.dgn")
        open(path, "wb").write(design)
        info = subprocess.run(["ogrinfo", "-al", "-q", path], check=True, capture_output=True, text=True).stdout
    colours = {}
    for block in info.split("OGRFeature(")[1:]:
        index = int(re.search(r"ColorIndex \(Integer\) = (\d+)", block).group(1))
        rgb = re.search(r"PEN\([^)]*c:#([0-9a-fA-F]{6})", block).group(1)
        colours[index] = bytes.fromhex(rgb)
    assert sorted(colours) == list(range(256)), "ogrinfo did not report every colour index"
    return colours


def main():
    s = seed()
    for path in (os.path.join(DATA, "bin", "wzor.dgn"), os.path.join(DATA, "dgn", "szablon.dgn")):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "wb").write(s)
    colours = default_colours(s)
    table = colours[255] + b"".join(colours[i] for i in range(255))
    open(os.path.join(DATA, "bin", "kolory"), "wb").write(table)
    open(os.path.join(DATA, "bin", "color.tbl"), "wb").write(table[:384])


if __name__ == "__main__":
    main()
