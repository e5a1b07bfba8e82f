#!/usr/bin/env python3
"""Makes the level fixtures and their reference heights: a DiNi line
("  BF", intermediate sights, "|Z" heights) and an NA 2000 GSI8 line (BFFB,
word 83 heights). The heights are the instrument's, worked out here in
whole 0.01 mm from the readings; the tests compare them with the heights
that the levelling computation gives from the tasks written.

Run: python3 make_level_fixtures.py  (writes into data/)
"""
import os
import random

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def m5(v):  # metres from 1e-5 m
    return "%d.%05d" % (v // 100000, v % 100000)


def dini_record(adr, number="", code="", method="", lineno="", kind="", reading="", dist="", height=""):
    s = [" "] * 113
    def put(col, text):
        for i, c in enumerate(text):
            s[col - 1 + i] = c
    put(1, "For M5|Adr%5d|KD1" % adr)
    put(22, number.ljust(8)[:8])
    put(32, code.ljust(5)[:5])
    put(39, method.rjust(4))
    put(45, lineno.rjust(4))
    put(49, "|")
    put(50, kind)
    if reading:
        put(53, reading.rjust(14))
    if dist:
        put(76, dist.rjust(14))
    if height:
        put(90, "|Z")
        put(97, height.rjust(17))
    return "".join(s).rstrip()


def dini(rng):
    lines = ["##### DiNi export #####"]
    ref = []
    adr = 1
    lines.append(dini_record(adr, "RP1", method="  TP", lineno="12")); adr += 1
    h = 10000000 + rng.randrange(0, 5000000)
    lines.append(dini_record(adr, "RP1", height=m5(h))); adr += 1
    back = "RP1"
    for k in range(1, 9):
        fore = "RP2" if k == 8 else "P%d" % k
        rb = rng.randrange(50000, 300000)
        rf = rng.randrange(50000, 300000)
        db = rng.randrange(500, 4000)
        df = rng.randrange(500, 4000)
        lines.append(dini_record(adr, back, code="K", kind="Rb", reading=m5(rb), dist="%d.%02d" % (db // 100, db % 100))); adr += 1
        mids = []
        for j in range(k % 3):
            ri = rng.randrange(50000, 300000)
            mids.append(("%s.%d" % (fore, j + 1), ri, h + rb - ri))
            lines.append(dini_record(adr, mids[-1][0], kind="Rz", reading=m5(ri), dist="12.00", height=m5(mids[-1][2]))); adr += 1
        hf = h + rb - rf
        lines.append(dini_record(adr, fore, kind="Rf", reading=m5(rf), dist="%d.%02d" % (df // 100, df % 100), height=m5(hf))); adr += 1
        ref.append((back, h))
        ref.append((fore, hf))
        for name, _, hm in mids:
            ref.append((name, hm))
        back, h = fore, hf
    return "\r".join(lines) + "\r", ref


def gsi_word(wi, info, data):
    sign = "-" if data < 0 else "+"
    return ("%s%s%s%08d" % (wi, info, sign, abs(data)))[:15] + " "


def gsi_point(number):
    return ("110001+%8s" % number.rjust(8, "0")) + " "


def gsi(rng):
    lines = [gsi_point("1") + gsi_word("42", "....", 0)[:0] + "42....+00000L07 "]
    ref = []
    h = 10000000 + rng.randrange(0, 5000000)
    back = "RP7"
    lines.append(gsi_point(back) + gsi_word("83", "...8", h))
    for k in range(1, 7):
        fore = "RP8" if k == 6 else "%d" % (100 + k)
        b1, f1 = rng.randrange(50000, 300000), rng.randrange(50000, 300000)
        dh1 = b1 - f1
        b2 = b1 + rng.randrange(-30, 30)
        f2 = b2 - dh1 - 2 * rng.randrange(-3, 4)  # the mean stays whole
        dh2 = b2 - f2
        hf = h + (dh1 + dh2) // 2
        d = lambda: rng.randrange(5000, 40000)
        lines.append(gsi_point(back) + gsi_word("32", "...0", d()) + gsi_word("33", "1.08", b1))
        lines.append(gsi_point(fore) + gsi_word("83", "...8", hf))
        lines.append(gsi_point(fore) + gsi_word("32", "...0", d()) + gsi_word("33", "2.08", f1))
        lines.append(gsi_point(fore) + gsi_word("32", "...0", d()) + gsi_word("33", "6.08", f2))
        lines.append(gsi_point(back) + gsi_word("32", "...0", d()) + gsi_word("33", "5.08", b2))
        ref.append((back, h))
        ref.append((fore, hf))
        back, h = fore, hf
    lines[0] = "410001+00000001 42....+00000L07 "
    return "\r\n".join(l.rstrip() for l in lines) + "\r\n", ref


def write(name, text, ref):
    with open(os.path.join(HERE, name), "w", newline="") as f:
        f.write(text)
    with open(os.path.join(HERE, name + ".ref"), "w") as f:
        for number, h in ref:
            f.write("%s %s\n" % (number, m5(h)))


if __name__ == "__main__":
    rng = random.Random(80)
    write("dini_line.dat", *dini(rng))
    write("na2000_line.gsi", *gsi(rng))
