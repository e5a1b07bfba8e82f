#!/usr/bin/env python3
"""Reference readings of the GSI fixtures by Total Open Station's leica_gsi
parser, of the Nikon RAW fixtures by its nikon_raw_v200 parser, of the
Elta 50R fixture by its zeiss_r5 parser and of the REC 500 listing by its
zeiss_rec_500 parser, and of the Geodimeter label files by its trimble_are
parser (Debian package totalopenstation).

For each fixture in data/ it writes <fixture>.ref beside it, one line a
point:
    obs <name> <Hz grads> <V grads> <distance m> <th m> <ih m or -> <units>
    pt <name> <X> <Y> <H>
Angles are brought to grads from the parser's unit (gon, decimal degrees,
or d.mmss); X is the parser's y and Y its x. A Nikon .ref has, in the file's order:
    st <name> <ih m>
    bs <name> <backsight circle grads>
    obs <name> <Hz grads> <V grads> <distance m> <th m>
    pt <name> <X> <Y> <H>
A REC 500 .ref has one line a coordinate line:
    pt <name> <code> <X> <Y> <H>
A Geodimeter .ref has one line a point with coordinates (labels 5, 4, 37,
38, 39): pt <name> <code> <X> <Y> <H>, X the value of label 37.
The C++ test reads the .ref
files and needs neither python nor the package. Run it again only when the
fixtures change.
"""
import os
import sys

sys.path.insert(0, "/usr/lib/python3/dist-packages")
from totalopenstation.formats.leica_gsi import FormatParser  # noqa: E402
from totalopenstation.formats import nikon_raw_v200  # noqa: E402
from totalopenstation.formats import zeiss_r5  # noqa: E402
from totalopenstation.formats import zeiss_rec_500  # noqa: E402
from totalopenstation.formats import trimble_are  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = ["leica_gsi8_ertola.gsi", "leica_gsi16_gurob.gsi"]
NIKON_FIXTURES = ["nikon_raw_gons.raw", "nikon_raw_dms.raw", "nikon_raw_enz.raw"]
# Read by zeiss_r5; its .ref has a line a point: pt <name> <X> <Y> <H or ->,
# X the value labelled X (the parser's x), Y the one labelled Y.
ZEISS_R5_FIXTURES = ["elta50r.txt"]
REC500_FIXTURES = ["rec500_listing.rec"]
GEODIMETER_FIXTURES = ["geodimeter_job.raw", "geodimeter_coords.raw"]


def grads(value, unit):
    if value is None:
        return None
    if unit == "gon":
        return value
    if unit == "deg":
        return value / 0.9
    if unit == "dms":
        sign = -1 if value < 0 else 1
        text = "%.5f" % abs(value)
        degrees, rest = text.split(".")
        minutes, seconds = int(rest[:2]), int(rest[2:]) / 10.0
        return sign * (int(degrees) + minutes / 60.0 + seconds / 3600.0) / 0.9
    if unit == "mil":
        return value * 400.0 / 6400.0
    raise ValueError("angle unit %r" % unit)


def text(v):
    return "-" if v is None else repr(float(v))


def main():
    for name in FIXTURES:
        with open(os.path.join(HERE, "data", name)) as f:
            parser = FormatParser(f.read())
        lines = []
        for feature in parser.raw_line:
            p = feature.properties
            lines.append("obs %s %s %s %s %s %s %s" % (
                p["point_name"], text(grads(p["angle"], p["angle_unit"])),
                text(grads(p["z_angle"], p["angle_unit"])), text(p["dist"]), text(p["th"]), text(p["ih"]),
                p["angle_unit"] + "/" + p["dist_unit"]))
        # Stored coordinates only where the file has them (words 81-83):
        # the parser computes the others from the observations.
        with open(os.path.join(HERE, "data", name)) as f:
            stored = sum(1 for line in f if "81.." in line)
        if stored:
            for feature in parser.points:
                g = feature.geometry
                lines.append("pt %s %r %r %r" % (feature.properties["point_name"], g.y, g.x, g.z))
        with open(os.path.join(HERE, "data", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")


def nikon():
    for name in NIKON_FIXTURES:
        with open(os.path.join(HERE, "data", name), newline="") as f:
            parser = nikon_raw_v200.FormatParser(f.read())
        lines = []
        for feature in parser.raw_line:
            p = feature.properties
            if p["desc"] == "ST":
                lines.append("st %s %s" % (p["point_name"], text(p["ih"])))
            elif p["desc"] == "BS":
                lines.append("bs %s %s" % (p["point_name"], text(grads(float(p["circle"]), p["angle_unit"]))))
            elif p["desc"] == "PO":
                lines.append("obs %s %s %s %s %s" % (
                    p["point_name"], text(grads(p["angle"], p["angle_unit"])),
                    text(grads(p["z_angle"], p["angle_unit"])), text(p["dist"]), text(p["th"])))
            elif p["desc"] == "PT":
                g = feature.geometry
                lines.append("pt %s %r %r %r" % (p["point_name"], g.y, g.x, g.z))
        with open(os.path.join(HERE, "data", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")


def zeiss():
    for name in ZEISS_R5_FIXTURES:
        with open(os.path.join(HERE, "data", name), newline="") as f:
            parser = zeiss_r5.FormatParser(f.read())
        lines = []
        for feature in parser.points:
            g = feature.geometry
            z = g.z if len(g.coords[0]) > 2 else None
            lines.append("pt %s %r %r %s" % (feature.id, g.x, g.y, text(z)))
        with open(os.path.join(HERE, "data", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")


def rec500():
    for name in REC500_FIXTURES:
        with open(os.path.join(HERE, "data", name)) as f:
            parser = zeiss_rec_500.FormatParser(f.read())
        lines = []
        for feature in parser.points:
            g = feature.geometry
            # The parser gives the file's Y as x and its X as y.
            lines.append("pt %s %s %s %s %s" % (feature.id, feature.desc or "-", g.y, g.x, g.z))
        with open(os.path.join(HERE, "data", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")


def geodimeter():
    for name in GEODIMETER_FIXTURES:
        with open(os.path.join(HERE, "data", name)) as f:
            parser = trimble_are.FormatParser(f.read())
        lines = []
        for feature in parser.points:
            g = feature.geometry
            # The parser gives label 38 as x and label 37 as y.
            lines.append("pt %s %s %s %s %s" % (feature.id.strip(), feature.desc.strip() or "-", g.y, g.x, g.z))
        with open(os.path.join(HERE, "data", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    geodimeter()
    rec500()
    zeiss()
    nikon()
    main()
