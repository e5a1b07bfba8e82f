#!/usr/bin/python3
"""Writes data/blocks.dxf, a drawing of nested blocks inserted with a base
point, scale, rotation, a mirror and rows and columns, and
data/blocks_reference.txt, where GDAL's ogrinfo places the exploded
entities (its DXF driver expands inserts in place).

    /usr/bin/python3 make_blocks_reference.py   (gdal-bin 3.6.2, python3-ezdxf 0.18.1)

One line a geometry: "layer|geometry|x y [z];...|text|angle|height|grouped",
the angle and height of a text from its OGR style; GDAL gathers the lines
and points of one insert into a collection (grouped 1, the insert's layer).

data/blocks_ezdxf_reference.txt: the same inserts exploded by ezdxf
(virtual entities, nested inserts in place), one line an entity:
"kind|layer|numbers", the numbers of each kind as in make_ezdxf below.
"""
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")


def groups(pairs):
    return "".join("%3d\r\n%s\r\n" % (code, value) for code, value in pairs)


def block(name, base, body):
    return groups([(0, "BLOCK"), (8, "0"), (2, name), (70, 0), (10, base[0]), (20, base[1]), (30, 0), (3, name)]) \
        + body + groups([(0, "ENDBLK"), (8, "0")])


def insert(name, layer, at, sx=1, sy=1, rot=0, cols=1, rows=1, dc=0, dr=0):
    pairs = [(0, "INSERT"), (8, layer), (2, name), (10, at[0]), (20, at[1]), (30, 0),
             (41, sx), (42, sy), (43, 1), (50, rot)]
    if cols > 1 or rows > 1:
        pairs += [(70, cols), (71, rows), (44, dc), (45, dr)]
    return groups(pairs)


def make_drawing():
    layers = ["0", "Bloki", "Punkty", "Okregi", "Lustro", "Siatka"]
    tables = groups([(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, len(layers))])
    for name in layers:
        tables += groups([(0, "LAYER"), (2, name), (70, 0), (62, 7), (6, "CONTINUOUS")])
    tables += groups([(0, "ENDTAB"), (0, "ENDSEC")])

    inner = groups([(0, "LINE"), (8, "0"), (10, 1), (20, 0), (30, 0), (11, 3), (21, 0), (31, 0)]) \
        + groups([(0, "POINT"), (8, "Punkty"), (10, 2), (20, 1), (30, 0)]) \
        + groups([(0, "TEXT"), (8, "0"), (10, 1), (20, 1), (30, 0), (40, 0.5), (1, "B"), (50, 10)])
    outer = insert("INNER", "0", (10, 0), 2, 2, 90) \
        + groups([(0, "POLYLINE"), (8, "0"), (66, 1), (10, 0), (20, 0), (30, 0), (70, 1)]) \
        + "".join(groups([(0, "VERTEX"), (8, "0"), (10, x), (20, y), (30, 0)])
                  for x, y in [(0, 0), (1, 0), (1, 1), (0, 1)]) \
        + groups([(0, "SEQEND"), (8, "0")]) \
        + groups([(0, "CIRCLE"), (8, "Okregi"), (10, 5), (20, 5), (30, 0), (40, 1)]) \
        + groups([(0, "ARC"), (8, "0"), (10, 0), (20, 5), (30, 0), (40, 2), (50, 0), (51, 90)])
    blocks = groups([(0, "SECTION"), (2, "BLOCKS")]) + block("INNER", (1, 0), inner) \
        + block("OUTER", (0, 0), outer) + groups([(0, "ENDSEC")])

    entities = groups([(0, "SECTION"), (2, "ENTITIES")]) \
        + insert("OUTER", "Bloki", (100, 200), 1.5, 1.5, 30) \
        + insert("INNER", "Lustro", (50, 50), -1, 1, 0) \
        + insert("INNER", "Siatka", (0, 100), 1, 1, 0, 2, 2, 10, 20) \
        + groups([(0, "LINE"), (8, "0"), (10, 0), (20, 0), (30, 0), (11, 5), (21, 5), (31, 0)]) \
        + groups([(0, "ENDSEC"), (0, "EOF")])

    header = groups([(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC")])
    path = os.path.join(DATA, "blocks.dxf")
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write(header + tables + blocks + entities)
    return path


FEATURE = re.compile(r"^OGRFeature\(")
GEOMETRY = re.compile(r"^\s+(POINT|LINESTRING|POLYGON|GEOMETRYCOLLECTION)( Z)? \((.*)\)\s*$")
PRIMITIVE = re.compile(r"(POINT|LINESTRING|POLYGON) Z \(+([^()]*)\)+")


def ogrinfo(path):
    out = subprocess.run(["ogrinfo", "-al", "-q", path], check=True, capture_output=True,
                         env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.decode("utf-8")
    rows = []
    layer = text = angle = size = ""
    for line in out.splitlines():
        if FEATURE.match(line):
            layer = text = angle = size = ""
        m = re.match(r"^\s+Layer \(String\) = (.*)$", line)
        if m:
            layer = m.group(1)
        m = re.match(r"^\s+Text \(String\) = (.*)$", line)
        if m:
            text = m.group(1)
        m = re.match(r"^\s+Style = LABEL\((.*)\)\s*$", line)
        if m:
            a = re.search(r"\ba:([-0-9.e]+)", m.group(1))
            s = re.search(r"\bs:([-0-9.e]+)g", m.group(1))
            angle = a.group(1) if a else "0"
            size = s.group(1) if s else ""
        m = GEOMETRY.match(line)
        if m:
            grouped = "1" if m.group(1) == "GEOMETRYCOLLECTION" else "0"
            for p in PRIMITIVE.finditer(line):
                points = ";".join(v.strip() for v in p.group(2).split(","))
                rows.append("|".join([layer, p.group(1), points, text, angle, size, grouped]))
    return rows


def explode(entity, out):
    kind = entity.dxftype()
    if kind == "INSERT":
        for single in (entity.multi_insert() if entity.mcount > 1 else [entity]):
            for child in single.virtual_entities():
                explode(child, out)
        return
    d = entity.dxf
    if kind == "LINE":
        numbers = [d.start.x, d.start.y, d.end.x, d.end.y]
    elif kind == "POINT":
        numbers = [d.location.x, d.location.y]
    elif kind == "TEXT":
        numbers = [d.insert.x, d.insert.y, d.rotation, d.height]
    elif kind == "POLYLINE":
        numbers = [c for v in entity.vertices for c in (v.dxf.location.x, v.dxf.location.y)]
    elif kind == "CIRCLE":
        numbers = [d.center.x, d.center.y, d.radius]
    elif kind == "ARC":
        numbers = [d.center.x, d.center.y, d.radius, d.start_angle % 360, d.end_angle % 360]
    else:
        raise ValueError(kind)
    out.append("|".join([kind, d.layer, " ".join(repr(float(n)) for n in numbers)]))


def make_ezdxf(path):
    import ezdxf
    rows = []
    for entity in ezdxf.readfile(path).modelspace():
        explode(entity, rows)
    lines = ["# ezdxf 0.18.1 virtual entities of blocks.dxf: kind|layer|numbers (LINE x1 y1 x2 y2, "
             "POINT x y, TEXT x y rotation height, POLYLINE x y ..., CIRCLE x y r, ARC x y r start end)"]
    with open(os.path.join(DATA, "blocks_ezdxf_reference.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines + rows) + "\n")


def main():
    path = make_drawing()
    make_ezdxf(path)
    lines = ["# ogrinfo -al -q (GDAL 3.6.2) of blocks.dxf: layer|geometry|x y [z];...|text|angle|height|"
             "in a collection of one insert"]
    lines += ogrinfo(path)
    with open(os.path.join(DATA, "blocks_reference.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
