#!/usr/bin/env python3
"""Draws the program's picture for the main window's background
(data/wallpaper/kavro7.png): a control point's triangle over a map grid.
Run from anywhere; writes the file beside this script's data folder."""
import math
import pathlib
import struct
import zlib

W, H = 160, 112


def pixel(x, y):
    # Background: a soft vertical gradient.
    t = y / (H - 1)
    r, g, b = int(214 - 40 * t), int(224 - 30 * t), int(236 - 16 * t)
    # Map grid every 16 pixels.
    if x % 16 == 8 or y % 16 == 8:
        r, g, b = r - 24, g - 20, b - 12
    # Control point: a triangle (apex up) with a circle and a centre dot.
    cx, cy = W * 0.62, H * 0.58
    size = 38.0
    # Distance from the triangle's edges (equilateral, centre cx, cy).
    inside = True
    near = True
    edge = 1e9
    for k in range(3):
        ang = math.radians(90 + 120 * k)
        nx, ny = math.cos(ang), -math.sin(ang)
        d = size / 2 + ((x - cx) * nx + (y - cy) * ny)
        if d < 0:
            inside = False
        if d < -2.2:
            near = False
        edge = min(edge, abs(d))
    if inside:
        r, g, b = 250, 250, 246
    if near and edge < 2.2:
        r, g, b = 170, 24, 32
    rr = math.hypot(x - cx, y - cy)
    if abs(rr - 9) < 1.3:
        r, g, b = 28, 52, 110
    if rr < 2.5:
        r, g, b = 28, 52, 110
    # A measured line to a second point.
    px, py = W * 0.18, H * 0.22
    vx, vy = cx - px, cy - py
    L = math.hypot(vx, vy)
    u = ((x - px) * vx + (y - py) * vy) / (L * L)
    if 0 <= u <= 0.72:
        dist = abs((x - px) * vy - (y - py) * vx) / L
        if dist < 0.9:
            r, g, b = 40, 90, 40
    if math.hypot(x - px, y - py) < 3.5:
        r, g, b = 40, 90, 40
    return max(0, r), max(0, g), max(0, b)


def png(width, height, rows):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(W)] for y in range(H)]
    out = pathlib.Path(__file__).resolve().parent.parent / "wallpaper" / "kavro7.png"
    out.write_bytes(png(W, H, rows))


if __name__ == "__main__":
    main()
