#!/bin/sh
# Remakes warp_src40x20.bmp (24 bits, colours of the 16-colour RCF palette) and
# warp_gdal.bmp with its world file warp_gdal.wld: the source resampled by GDAL
# with a first-order fit through four control points and nearest neighbour.
# The control points lie on the affine map
#   X (north) = 5000 + 0.4 i - 0.3 j,  Y (east) = 6000 + 0.3 i + 0.4 j,
# i upward from the bottom edge, j rightward from the left edge, in pixels;
# GDAL's pixel/line are (j, 20 - i). Run here with GDAL 3 and Python 3.
set -eu
python3 - <<'PY'
import struct
pal = [(0,0,0),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255),
       (85,85,85),(170,85,85),(85,170,85),(170,170,85),(85,85,170),(170,85,170),(85,170,170),(170,170,170)]
w, h = 40, 20
stride = (3 * w + 3) // 4 * 4
rows = []
for y in range(h - 1, -1, -1):          # bottom-up; y counted from the top
    r = bytearray()
    for x in range(w):
        red, green, blue = pal[(x * 7 + y * 3 + (x * y) % 5) % 16]
        r += bytes((blue, green, red))
    r += bytes(stride - len(r))
    rows.append(bytes(r))
data = b''.join(rows)
head = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54)
head += struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open('warp_src40x20.bmp', 'wb').write(head + data)
PY
# GCP: pixel line east north, at the four corners.
gdal_translate -q -of VRT \
    -gcp 0 0 6006 5008 -gcp 40 0 6022 4996 -gcp 40 20 6016 4988 -gcp 0 20 6000 5000 \
    warp_src40x20.bmp /tmp/warp_src_gcp.vrt
rm -f warp_gdal.bmp warp_gdal.wld
gdalwarp -q -order 1 -r near -tr 0.5 0.5 -wo INIT_DEST=255 -of BMP -co WORLDFILE=YES \
    /tmp/warp_src_gcp.vrt warp_gdal.bmp
rm -f /tmp/warp_src_gcp.vrt ./*.aux.xml
