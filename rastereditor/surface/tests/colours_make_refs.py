#!/usr/bin/python3
# Writes data/hsl_ref.txt from Python's colorsys: "rgb r g b h s l" rows for
# ColorToHSL and "hsl h s l r g b" rows (channels rounded) for HSLToColor.
import colorsys
import os
import random

rnd = random.Random(92)
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "data", "hsl_ref.txt"), "w") as f:
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (128, 128, 128), (0, 0, 0), (255, 255, 255),
               (255, 128, 0), (1, 2, 3), (254, 1, 127)]
    colours += [tuple(rnd.randrange(256) for _ in range(3)) for _ in range(60)]
    for r, g, b in colours:
        h, l, s = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
        f.write(f"rgb {r} {g} {b} {h!r} {s!r} {l!r}\n")
    triples = [(0, 1, 0.5), (0.5, 0.5, 0.5), (0.25, 0, 0.3), (0.99, 1, 0.75)]
    triples += [(rnd.randrange(101) / 100, rnd.randrange(101) / 100, rnd.randrange(101) / 100) for _ in range(60)]
    for h, s, l in triples:
        r, g, b = colorsys.hls_to_rgb(h, l, s)
        f.write(f"hsl {h!r} {s!r} {l!r} {round(r * 255)} {round(g * 255)} {round(b * 255)}\n")
