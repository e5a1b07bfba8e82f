#!/bin/sh
# Writes the effect fixtures of data/ and their references: the pixel
# effects and the quarter turn by ImageMagick's -fx, -rotate and -negate,
# the split blur by blur_ref.py (it reads its own neighbours, which -fx cannot).
set -e
cd "$(dirname "$0")/data"
python3 - <<'PY'
import random
rnd = random.Random(113)
w, h = 11, 8
px = bytearray()
for y in range(h):
    for x in range(w):
        for c in range(3):
            v = rnd.randrange(256)
            if (x + y + c) % 7 == 0: v = 127
            if (x * 3 + y + c) % 11 == 0: v = 0
            if (x + y * 5 + c) % 13 == 0: v = 255
            px.append(v)
with open("fixture.ppm", "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(px))
# A second picture for the blend window: another size, its own colours.
w2, h2 = 7, 10
px2 = bytearray(rnd.randrange(256) for _ in range(w2 * h2 * 3))
with open("blend.ppm", "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w2, h2) + bytes(px2))
PY
convert blend.ppm BMP3:blend.bmp
fx() { convert fixture.ppm -fx "$2" -depth 8 "$1.ppm"; }
C='vv=round(u*255)'
clamp() { echo "min(255,max(0,$1))/255"; }
for a in 250 120; do
    fx contrast$a "$C; dd=trunc(abs(127-vv)*$a/255); $(clamp '(vv>127 ? vv+dd : vv-dd)')"
done
fx lighten70 "$C; $(clamp 'vv+trunc(70*(255-vv)/255)')"
fx darken130 "$C; $(clamp 'vv-trunc(130*vv/255)')"
for a in 10 200; do
    fx saturate$a "$C; mm=trunc((round(u.r*255)+round(u.g*255)+round(u.b*255))/3); $(clamp "mm+trunc($a*(vv-mm)/255)")"
done
fx brightness30 "$C; $(clamp 'vv+30')"
convert fixture.ppm -rotate -90 -depth 8 rotate90.ppm
convert fixture.ppm -negate -depth 8 invert.ppm
python3 ../blur_ref.py
