#!/usr/bin/python3
# The split blur worked in place, rows top to bottom and pixels left to
# right: at the right and bottom edges the last column and row stand in,
# at the left and top the pixel's own. Writes blur<a>.ppm for the fixture.
def read_ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    px = bytearray(parts[4])
    return w, h, [[list(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]

def write_ppm(path, w, h, rows):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h))
        f.write(bytes(v for row in rows for p in row for v in p))

def split_blur(w, h, p, a):
    for y in range(h):
        yu = y if y - a < 0 else y - a
        yd = h - 1 if y + a >= h else y + a
        for x in range(w):
            xl = x if x - a < 0 else x - a
            xr = w - 1 if x + a >= w else x + a
            p[y][x] = [(p[yu][xl][c] + p[yd][xl][c] + p[yu][xr][c] + p[yd][xr][c]) >> 2 for c in range(3)]

for a in (1, 2, 4, 3):
    w, h, p = read_ppm("fixture.ppm")
    split_blur(w, h, p, a)
    write_ppm("blur%d.ppm" % a, w, h, p)
# Two passes at offset 3: the repeated blur of count 1.
w, h, p = read_ppm("fixture.ppm")
split_blur(w, h, p, 3)
split_blur(w, h, p, 3)
write_ppm("gauss1.ppm", w, h, p)
