#!/usr/bin/env python3
"""Writes the GRF drawings of data/ that the tests read.

    python3 make_grf_fixtures.py

Header of 150 bytes with the counts at 31, 35 and 39; point records of 41
bytes, line records of 86, text records of 106, little-endian.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")

ANGLE_100 = bytes([0x87, 0, 0, 0, 0, 0x48])      # 100 grads
ANGLE_250 = bytes([0x88, 0, 0, 0, 0x20, 0x7A])   # 250.125 grads
ANGLE_0 = bytes(6)


def short_string(text, width):
    raw = text.encode("cp1250")
    return bytes([len(raw)]) + raw.ljust(width - 1, b"\0")[: width - 1]


def header(points, lines, texts):
    h = bytearray(b"GRF KAVRO".ljust(150, b"\0"))
    struct.pack_into("<iii", h, 31, points, lines, texts)
    return bytes(h)


def point(number, x, y, h, code=""):
    r = short_string(number, 11) + struct.pack("<ddd", x, y, h) + short_string(code, 6)
    assert len(r) == 41
    return r


def line(x1, y1, x2, y2, colour, style):
    r = bytearray(86)
    struct.pack_into("<dd", r, 11, x1, y1)
    struct.pack_into("<dd", r, 52, x2, y2)
    struct.pack_into("<H", r, 82, colour | style << 3 | 2 << 6)
    return bytes(r)


def text(x, y, angle, size, value):
    r = bytearray(106)
    struct.pack_into("<dd", r, 0, x, y)
    r[24:30] = angle
    r[30] = size
    r[80:106] = short_string(value, 26)
    return bytes(r)


def write(name, data):
    with open(os.path.join(DATA, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(DATA, exist_ok=True)
    write("two_points_one_line.grf",
          header(2, 1, 0)
          + point("101", 5000.0, 6000.0, 101.5) + point("102", 5010.0, 6020.0, 102.25)
          + line(5000.0, 6000.0, 5010.0, 6020.0, 1, 1))
    write("drawing.grf",
          header(3, 4, 3)
          + point("1", 1000.0, 2000.0, 10.0) + point("2", 1000.0, 2100.0, 11.0) + point("3", 1100.0, 2100.0, 12.0)
          + line(1000.0, 2000.0, 1000.0, 2100.0, 4, 2)
          + line(1000.0, 2100.0, 1100.0, 2100.0, 4, 1)
          + line(1100.0, 2100.0, 1000.0, 2000.0, 7, 4)
          + line(1000.0, 2000.0, 1100.0, 2000.0, 5, 3)
          + text(1010.0, 2010.0, ANGLE_100, 9, "Z}ci]g")
          + text(1020.0, 2020.0, ANGLE_250, 3, "$`>}")
          + text(1030.0, 2030.0, ANGLE_0, 0, "abc"))
    write("negative_count.grf", header(-1, 0, 0))
    write("counts_beyond_file.grf",
          header(2, 1, 5) + point("1", 1.0, 2.0, 3.0) + point("2", 4.0, 5.0, 6.0) + line(1, 2, 4, 5, 1, 1))
    write("short_header.grf", header(0, 0, 0)[:100])


if __name__ == "__main__":
    main()
