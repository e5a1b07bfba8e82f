#!/usr/bin/env python3
"""Writes the GSI reference files of gsipoints_test.cpp.

points16.gsi and points8.gsi hold the fixture points below as the export
writes them (16- and 8-character words); points16.csv and points8.csv are
what Total Open Station 0.5.2 (Debian's totalopenstation) reads from them:

    totalopenstation-cli-parser -i points16.gsi -f leica_gsi -t csv -o points16.csv

Its "x" is the easting (our Y), "y" the northing (our X). Run from this
folder; commit the four files.
"""
import subprocess

# number, X, Y, H: the same table as kTosPoints in gsipoints_test.cpp.
POINTS16 = [
    ("12", 5706358.790, 7580269.413, 153.782),
    ("A1", 1.0, -20.5, 1.0),
    ("007", -12.5, 0.01, -3.25),
    ("P100", 5500000.001, 6500000.999, 0.0),
    ("1234567890123456", 123.456, 654.321, 99.999),
]
POINTS8 = [
    ("12", 6358.790, 80269.413, 153.782),
    ("A1", 1.0, -20.5, 1.0),
    ("007", -12.5, 0.01, -3.25),
    ("ABCDEFGH", 99999.999, -99999.999, 0.5),
]


def word(wi, value, width):
    mm = round(abs(value) * 1000)
    return " %s%s%s" % (wi, "-" if value < 0 else "+", str(mm).rjust(width, "0"))


def line(block, p, width):
    number, x, y, h = p
    s = ("*11" if width == 16 else "11") + "%04d+" % block + number.rjust(width, "0")
    s += word("81..00", y, width) + word("82..00", x, width) + word("83..00", h, width)
    return s + " \r\n"


for name, points, width in (("points16", POINTS16, 16), ("points8", POINTS8, 8)):
    with open(name + ".gsi", "wb") as f:
        f.write("".join(line(i + 1, p, width) for i, p in enumerate(points)).encode("cp1250"))
    subprocess.run(["totalopenstation-cli-parser", "-i", name + ".gsi", "-f", "leica_gsi", "-t", "csv",
                    "-o", name + ".csv", "--overwrite"], check=True)
