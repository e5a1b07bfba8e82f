#!/bin/sh
# Makes sheet.tif: a 64 x 48 one-bit scanned sheet in Group 4, diagonal
# stripes and a frame, and its world file (half-metre pixels, the upper-left
# corner at easting 5000, northing 6050).
set -e
cd "$(dirname "$0")"
python3 - <<'PY'
w, h = 64, 48
rows = []
for y in range(h):
    bits = [1 if (x + 2 * y) % 7 == 0 or x in (0, w - 1) or y in (0, h - 1) else 0 for x in range(w)]
    rows.append(bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, w, 8)))
open("sheet.pbm", "wb").write(b"P4\n%d %d\n" % (w, h) + b"".join(rows))
PY
convert sheet.pbm -compress Group4 sheet.tif
rm sheet.pbm
printf '0.5\n0\n0\n-0.5\n5000.25\n6049.75\n' > sheet.tfw
tiffinfo sheet.tif | grep -q "CCITT Group 4"
