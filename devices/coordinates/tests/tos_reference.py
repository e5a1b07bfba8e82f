#!/usr/bin/env python3
"""Writes the GSI reference files of linerecords_test.cpp.

gsi8.gsi and gsi16.gsi hold the fixture points below as GSI lines of 8- and
16-character words, written here on their own; gsi8.csv and gsi16.csv are
what Total Open Station (Debian's totalopenstation) reads from them:

    totalopenstation-cli-parser -i gsi8.gsi -f leica_gsi -t csv -o gsi8.csv

Its "x" is the easting (our Y), "y" the northing (our X). Run from the data
folder; commit the four files.
"""
import subprocess

# number, X, Y, H (None: missing): kTosPoints8 and kTosPoints16 of the test.
POINTS8 = [
    ("123", 6358.790, 80269.413, 153.782),
    ("A", -0.001, 99999.999, None),
    ("PKT9", 42.0, -7.5, -0.25),
]
POINTS16 = [
    ("7", 5706358.790, 6543210.456, 210.5),
    ("P1", -5500000.001, 7580269.413, None),
    ("1234567890123456", 0.0, 1.0, 99999.999),
]


def word(wi, value, width):
    if value is None:
        return ""
    mm = round(abs(value) * 1000)
    return " %s%s%s" % (wi, "-" if value < 0 else "+", str(mm).rjust(width, "0"))


def line(block, p, width):
    number, x, y, h = p
    s = ("*11" if width == 16 else "11") + "%04d+" % block + number.rjust(width, "0")
    s += word("81..00", y, width) + word("82..00", x, width) + word("83..00", h, width)
    return s + " \r\n"


for name, points, width in (("gsi8", POINTS8, 8), ("gsi16", POINTS16, 16)):
    with open(name + ".gsi", "wb") as f:
        f.write("".join(line(i + 1, p, width) for i, p in enumerate(points)).encode("cp1250"))
    subprocess.run(["totalopenstation-cli-parser", "-i", name + ".gsi", "-f", "leica_gsi", "-t", "csv",
                    "-o", name + ".csv", "--overwrite"], check=True)

# Elta 50R records ("For R5"): number, X, Y, H (None: missing), numbers of at
# most four digits (what its zeiss_r5 reader takes): kTosElta50R of the test.
ELTA50R = [
    ("7", 5706358.790, 7580269.413, 153.782),
    ("1234", -12.5, 0.001, None),
    ("42", 9999999.999, -999999.999, -0.5),
]


def r5(v):
    return " " * 11 if v is None else ("%.3f" % v).rjust(11)


def r5_record(p):
    number, x, y, h = p
    s = "For R5|Adr 0000|KR " + number.rjust(7, "0") + "|X  " + r5(x) + " m   |Y  " + r5(y)
    s += " m   |" + " " * 19 + "|" if h is None else " m   |Z  " + r5(h) + " m   |"
    return s + "\r\n"


with open("elta50r.r5", "wb") as f:
    f.write(("".join(r5_record(p) for p in ELTA50R) + "END\r\n").encode("cp1250"))
subprocess.run(["totalopenstation-cli-parser", "-i", "elta50r.r5", "-f", "zeiss_r5", "-t", "csv",
                "-o", "elta50r.csv", "--overwrite"], check=True)
