#!/usr/bin/python3
"""Contour counts and bounding boxes of Liberation Sans characters 33-126 at
100 points (133 pixels to the em at 96 dpi), in pixels with y up, by
fontTools' glyph set and bounds pen. Writes liberation_sans_reference.txt."""
import os
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
PIXELS_PER_EM = round(100 * 96 / 72)


def main():
    font = TTFont(sys.argv[1] if len(sys.argv) > 1 else FONT)
    scale = PIXELS_PER_EM / font["head"].unitsPerEm
    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    lines = ["# code contours xmin ymin xmax ymax (pixels at 100 points, y up)"]
    for code in range(33, 127):
        name = cmap[code]
        rec = RecordingPen()
        glyphs[name].draw(rec)
        contours = sum(1 for op, _ in rec.value if op in ("closePath", "endPath"))
        bounds = BoundsPen(glyphs)
        glyphs[name].draw(bounds)
        x0, y0, x1, y1 = (v * scale for v in bounds.bounds)
        lines.append(f"{code} {contours} {x0:.3f} {y0:.3f} {x1:.3f} {y1:.3f}")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "liberation_sans_reference.txt")
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
