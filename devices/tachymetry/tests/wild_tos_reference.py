#!/usr/bin/env python3
"""Reference readings of the Wild TC 600 and REC module fixtures by Total
Open Station's leica_gsi parser (Debian package totalopenstation).

For each fixture in data/ it writes <fixture>.ref beside it, one line an
observation:
    obs <name> <Hz grads> <V grads> <distance m> <th m> <ih m> <units>
Angles are brought to grads from the parser's unit (gon, decimal degrees,
or d.mmss). The C++ test reads the .ref files and needs neither python nor
the package. Run it again only when the fixtures change.
"""
import os
import sys

sys.path.insert(0, "/usr/lib/python3/dist-packages")
from totalopenstation.formats.leica_gsi import FormatParser  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = ["wild_tc600.dat", "wild_rec.rec"]


def grads(value, unit):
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
    raise ValueError("angle unit %r" % unit)


def main():
    for name in FIXTURES:
        with open(os.path.join(HERE, "data", name)) as f:
            parser = FormatParser(f.read())
        lines = []
        for feature in parser.raw_line:
            p = feature.properties
            lines.append("obs %s %r %r %r %r %r %s" % (
                p["point_name"], grads(p["angle"], p["angle_unit"]), grads(p["z_angle"], p["angle_unit"]),
                float(p["dist"]), float(p["th"]), float(p["ih"]), p["angle_unit"] + "/" + p["dist_unit"]))
        with open(os.path.join(HERE, "data", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())
