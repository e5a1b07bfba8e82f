#!/usr/bin/env python3
"""Writes print_a0_reference.txt: the pages and the printed area of an A0
sheet scanned at 50 dpi (1656 x 2341 pixels of 0.254 m) printed at 1:500 on
A4 portrait paper without margins, from the paper's size in millimetres and
the map scale alone."""
import math
import os

MM = 25.4
w_px, h_px, pixel_m, scale = 1656, 2341, 0.254, 500
# Centimetres of ground a pixel over the scale, in inches.
width_in = pixel_m * 100 / scale / 2.54 * w_px
height_in = pixel_m * 100 / scale / 2.54 * h_px
page_w, page_h = 210 / MM, 297 / MM
columns = math.ceil(width_in / page_w - 1e-9)
rows = math.ceil(height_in / page_h - 1e-9)
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "print_a0_reference.txt"), "w") as f:
    f.write(f"columns {columns}\nrows {rows}\npages {columns * rows}\n")
    f.write(f"width {width_in:.4f}\nheight {height_in:.4f}\narea {width_in * height_in:.4f}\n")
