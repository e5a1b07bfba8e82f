#!/usr/bin/env python3
"""What two independent readers make of the drawings that the DXF export
test writes (data/fixture*.dxf): ezdxf (readfile, then audit) and GDAL's
ogrinfo -al -q. Writes data/dxf_reference.txt, which the C++ test checks
against what the fixture map holds; the test itself needs neither tool.

Run again whenever the fixture drawings change:
    python3 exchange/dxf/tests/dxf_reference.py
Checked with python3-ezdxf 0.18.1 and gdal-bin 3.6.2 (apt-cache policy).
"""
import glob
import os
import subprocess

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")


def f3(v):
    return "%.3f" % v


def xyz(p):
    return " ".join(f3(c) for c in p)


def ezdxf_lines(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    out = ["ezdxf version %s" % ezdxf.__version__,
           "ezdxf audit errors %d" % len(auditor.errors),
           "ezdxf codepage %s" % doc.header.get("$DWGCODEPAGE", "")]
    out.append("ezdxf layers " + ",".join(sorted(layer.dxf.name for layer in doc.layers)))
    out.append("ezdxf linetypes %d" % len(doc.linetypes))
    for e in doc.modelspace():
        t = e.dxftype()
        layer = e.dxf.layer
        if t == "POINT":
            out.append("ezdxf POINT %s %s" % (layer, xyz(e.dxf.location)))
        elif t == "POLYLINE":
            v = [vx.dxf.location for vx in e.vertices]
            out.append("ezdxf POLYLINE %s closed=%d 3d=%d n=%d first=%s" %
                       (layer, e.is_closed, e.is_3d_polyline, len(v), xyz(v[0]) if v else "-"))
        elif t == "CIRCLE":
            out.append("ezdxf CIRCLE %s %s r=%s" % (layer, xyz(e.dxf.center), f3(e.dxf.radius)))
        elif t == "ARC":
            out.append("ezdxf ARC %s %s r=%s %s..%s" % (layer, xyz(e.dxf.center), f3(e.dxf.radius),
                                                          f3(e.dxf.start_angle), f3(e.dxf.end_angle)))
        elif t == "TEXT":
            out.append("ezdxf TEXT %s %s h=%s '%s'" % (layer, xyz(e.dxf.insert), f3(e.dxf.height), e.dxf.text))
        elif t == "INSERT":
            out.append("ezdxf INSERT %s %s %s" % (layer, e.dxf.name, xyz(e.dxf.insert)))
    return out


def ogr_lines(path):
    r = subprocess.run(["ogrinfo", "-al", "-q", path], capture_output=True, text=True, encoding="utf-8")
    out = []
    for line in r.stdout.splitlines():
        s = line.strip()
        if s.startswith(("Layer (String)", "Text (String)", "POINT", "LINESTRING", "POLYGON", "MULTI",
                         "GEOMETRYCOLLECTION")):
            out.append("ogr " + s)
    return out


def main():
    lines = []
    for path in sorted(glob.glob(os.path.join(DATA, "fixture*.dxf"))):
        name = os.path.basename(path)
        for line in ezdxf_lines(path) + ogr_lines(path):
            lines.append(name + "|" + line)
    with open(os.path.join(DATA, "dxf_reference.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
