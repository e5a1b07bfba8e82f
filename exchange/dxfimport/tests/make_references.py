#!/usr/bin/python3
"""Writes the DXF fixtures made by ezdxf and the reference file of where
GDAL's ogrinfo places every fixture's features.

    /usr/bin/python3 make_references.py   (python3-ezdxf 0.18.1, gdal-bin 3.6.2)

data/ezdxf_r12.dxf: ezdxf.new("R12") in code page 1250, with a closed 2-D and
a closed 3-D POLYLINE, an open one, a LINE, a CIRCLE and a text with Polish
letters on a layer with Polish letters; ezdxf's own $EXTMIN / $EXTMAX
(1e+20 / -1e+20) stay in its header.

data/ogrinfo_reference.txt: one line a feature, "file|layer|geometry|x y
[z];...|text", from `ogrinfo -al -q`.
"""
import os
import re
import subprocess

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")


def make_r12():
    doc = ezdxf.new("R12")
    doc.header["$DWGCODEPAGE"] = "ANSI_1250"
    doc.layers.new("Budynki", dxfattribs={"color": 1})
    doc.layers.new("Łąki", dxfattribs={"color": 3})
    msp = doc.modelspace()
    msp.add_polyline2d([(100, 200), (130, 200), (130, 240), (100, 240)], close=True,
                       dxfattribs={"layer": "Budynki"})
    msp.add_polyline3d([(200, 300, 10), (230, 300, 11), (230, 330, 12)], close=True,
                       dxfattribs={"layer": "Budynki"})
    msp.add_polyline2d([(0, 0), (50, 10), (60, 40)], dxfattribs={"layer": "Łąki"})
    msp.add_line((10, 20, 10.5), (30, 40, 12.25), dxfattribs={"layer": "Łąki"})
    msp.add_circle((500, 600), 7.5, dxfattribs={"layer": "Budynki"})
    msp.add_text("Łąka źródło", dxfattribs={"layer": "Łąki", "height": 2.5, "insert": (300, 400)})
    path = os.path.join(DATA, "ezdxf_r12.dxf")
    doc.saveas(path)
    return path


FEATURE = re.compile(r"^OGRFeature\(")
GEOMETRY = re.compile(r"^\s+(POINT|LINESTRING|POLYGON|MULTILINESTRING)( Z)? \((.*)\)\s*$")


def ogrinfo(name):
    out = subprocess.run(["ogrinfo", "-al", "-q", os.path.join(DATA, name)], check=True,
                         capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.decode("utf-8")
    rows = []
    layer = text = ""
    for line in out.splitlines():
        if FEATURE.match(line):
            layer = text = ""
        m = re.match(r"^\s+Layer \(String\) = (.*)$", line)
        if m:
            layer = m.group(1)
        m = re.match(r"^\s+Text \(String\) = (.*)$", line)
        if m:
            text = m.group(1)
        m = GEOMETRY.match(line)
        if m:
            coords = m.group(3).replace("(", "").replace(")", "")
            points = ";".join(p.strip() for p in coords.split(","))
            rows.append("|".join([name, layer, m.group(1), points, text]))
    return rows


def main():
    make_r12()
    lines = ["# ogrinfo -al -q (GDAL 3.6.2) of each fixture: file|layer|geometry|x y [z];...|text"]
    for name in ["circle.dxf", "entities_only.dxf", "closed_polyline_with_bulge.dxf", "ezdxf_r12.dxf"]:
        lines += ogrinfo(name)
    with open(os.path.join(DATA, "ogrinfo_reference.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
