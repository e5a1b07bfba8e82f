#!/usr/bin/env python3
"""Writes data/styles_ogrinfo.txt with what ogrinfo reads from the design of
the test DgnStylesTest.WeightsStylesAndFillsAsOgrinfoReadsThem: per line
string or shape "Type Level ColorIndex Weight Style FILL N W1 .. WN", FILL the
brush's fill colour ("-" unfilled), W the raw linkage words in hex.

Usage: make_styles_reference.py BUILD_DIR"""
import json
import os
import re
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1]
with tempfile.TemporaryDirectory() as tmp:
    design = os.path.join(tmp, "styles.dgn")
    env = dict(os.environ, KAVRO_SOURCE_DIR=os.path.abspath(os.path.join(here, "../../..")),
               KAVRO_DGN_WRITE_STYLES=design, KAVRO_TEST_BINARY_DIR=tmp)
    subprocess.run([os.path.join(build, "exchange/dgn/tests/exchange_dgn_tests"),
                    "--gtest_filter=DgnStylesTest.*"], env=env)
    info = subprocess.run(["ogrinfo", "-al", "-q", design], check=True, capture_output=True, text=True).stdout

lines = []
for block in info.split("OGRFeature(")[1:]:
    field = lambda name: int(re.search(r"^\s+%s \(Integer\) = (-?\d+)" % name, block, re.M).group(1))
    kind = field("Type")
    if kind not in (4, 6):
        continue
    brush = re.search(r"BRUSH\(fc:(#[0-9a-fA-F]{6})", block)
    words = []
    link = re.search(r"^\s+ULink \(String\(JSON\)\) = (.*)$", block, re.M)
    if link:
        for entries in json.loads(link.group(1)).values():
            for e in entries:
                words += [int(w, 16) for w in e["raw"]]
    lines.append("%d %d %d %d %d %s %d%s" % (kind, field("Level"), field("ColorIndex"), field("Weight"), field("Style"),
                                             brush.group(1).lower() if brush else "-", len(words),
                                             "".join(" %x" % w for w in words)))
with open(os.path.join(here, "data", "styles_ogrinfo.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
