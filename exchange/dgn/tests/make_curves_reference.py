#!/usr/bin/env python3
"""Writes data/curves_ogrinfo.txt with what ogrinfo reads from the design of
the test DgnCurvesTest.LeadPointsAndComplexChains: per feature "Type x0 y0 x1
y1", the first and the last point of its (stroked) geometry.

Usage: make_curves_reference.py BUILD_DIR"""
import os
import re
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1]
with tempfile.TemporaryDirectory() as tmp:
    design = os.path.join(tmp, "curves.dgn")
    env = dict(os.environ, KAVRO_SOURCE_DIR=os.path.abspath(os.path.join(here, "../../..")),
               KAVRO_DGN_WRITE_CURVES=design, KAVRO_TEST_BINARY_DIR=tmp)
    subprocess.run([os.path.join(build, "exchange/dgn/tests/exchange_dgn_tests"),
                    "--gtest_filter=DgnCurvesTest.*"], env=env)
    info = subprocess.run(["ogrinfo", "-al", "-q", design], check=True, capture_output=True, text=True).stdout

lines = []
for block in info.split("OGRFeature(")[1:]:
    kind = int(re.search(r"^\s+Type \(Integer\) = (-?\d+)", block, re.M).group(1))
    geom = re.search(r"^\s+(MULTI)?LINESTRING \((.*)\)\s*$", block, re.M)
    if not geom:
        continue
    points = [p.strip().strip("()").split()[:2] for p in geom.group(2).split(",")]
    lines.append("%d %s %s %s %s" % (kind, points[0][0], points[0][1], points[-1][0], points[-1][1]))
with open(os.path.join(here, "data", "curves_ogrinfo.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
