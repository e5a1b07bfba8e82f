#!/usr/bin/env python3
"""Reference reading of the Leica 1200 fixture's point blocks by Total Open
Station's leica_tcr_1205 parser (Debian package totalopenstation).

It writes <fixture>.ref beside the fixture, one line a point, in the file's
order:
    pt <name> <X> <Y> <H> <code or ->
X is the parser's y (northing) and Y its x (easting). The C++ test reads the
.ref file and needs neither python nor the package. Run it again only when
the fixture changes.
"""
import os
import sys

sys.path.insert(0, "/usr/lib/python3/dist-packages")
from totalopenstation.formats.leica_tcr_1205 import FormatParser  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = ["leica1200_two_stations.txt"]


def main():
    for name in FIXTURES:
        with open(os.path.join(HERE, "data", name), newline="") as f:
            parser = FormatParser(f.read())
        lines = []
        for feature in parser.points:
            g = feature.geometry
            desc = feature.properties["desc"] or "-"
            lines.append("pt %s %r %r %r %s" % (feature.id, float(g.y), float(g.x), float(g.z), desc))
        with open(os.path.join(HERE, "data", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
