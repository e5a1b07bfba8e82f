#!/usr/bin/python3
"""Writes the outlines that svgelements (1.7.2) reads from svg/rysunek.svg to
svg/rysunek.ref: one shape a line, "o" (open) or "z" (closed), then points
along its outline in user units (y down): the vertices of straight
segments, 200 points along each curve."""
import os

import svgelements as se

here = os.path.dirname(os.path.abspath(__file__))
svg = se.SVG.parse(os.path.join(here, "svg", "rysunek.svg"))
lines = []
for e in svg.elements():
    if not isinstance(e, se.Shape):
        continue
    path = se.Path(e)
    pts = []
    closed = False
    for s in path.segments():
        if isinstance(s, se.Move):
            pts.append((s.end.x, s.end.y))
        elif isinstance(s, se.Close):
            closed = True
        elif isinstance(s, se.Line):
            pts.append((s.end.x, s.end.y))
        else:
            for k in range(1, 201):
                p = s.point(k / 200)
                pts.append((p.x, p.y))
    lines.append(("z " if closed else "o ") + " ".join("%.9g %.9g" % p for p in pts))
with open(os.path.join(here, "svg", "rysunek.ref"), "w") as out:
    out.write("\n".join(lines) + "\n")
