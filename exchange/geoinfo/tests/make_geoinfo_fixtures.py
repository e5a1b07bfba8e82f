#!/usr/bin/env python3
"""Writes the Geo-Info files of data/ and the parcel areas that shapely
(Debian python3-shapely) gives for their rings.

    python3 make_geoinfo_fixtures.py
"""
import os

from shapely.geometry import Polygon

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")

POINTS = {
    "21": (5000.12, 6000.34, 101.5),
    "22": (5000.98, 6035.51, 102.1),
    "23": (5041.27, 6036.02, 100.0),
    "24": (5039.55, 5999.87, 99.25),
    "25": (5001.73, 6071.44, 103.0),
    "26": (5042.05, 6070.90, 101.0),
    "27": (5020.40, 6052.66, 100.5),
}

# Parcel number and its ring by point numbers (closed by repeating the first).
PARCELS = [
    ("101", ["21", "22", "23", "24"]),
    ("102", ["22", "25", "26", "23", "27"]),
]


def write(name, text):
    with open(os.path.join(DATA, name), "w", newline="") as f:
        f.write(text)


def main():
    os.makedirs(DATA, exist_ok=True)
    lines = ["# punkty granic dzialek"]
    for number, (x, y, h) in POINTS.items():
        lines.append(f"PKT;{number};{x:.2f};{y:.2f};{h:.2f};")
    write("points.wsp", "\r\n".join(lines) + "\r\n")

    lines = []
    for number, ring in PARCELS:
        lines.append(f"EDZI;{number};")
        for p in ring + ring[:1]:
            lines.append(f"PKT;{p};")
    lines.append("")
    write("parcels.DZI", "\r\n".join(lines) + "\r\n")

    # Other objects: one closed fence round the first parcel.
    lines = ["EU\u017bY;P1;", "PKT;21;", "PKT;22;", "PKT;23;", "PKT;21;", ""]
    with open(os.path.join(DATA, "others.INN"), "wb") as f:
        f.write("\r\n".join(lines).encode("cp852") + b"\r\n")

    with open(os.path.join(DATA, "parcel_areas.txt"), "w") as f:
        for number, ring in PARCELS:
            area = Polygon([POINTS[p][:2] for p in ring]).area
            f.write(f"{number} {area:.6f}\n")


if __name__ == "__main__":
    main()
