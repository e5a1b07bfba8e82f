#!/bin/sh
# Makes the stored-picture TIFFs with libtiff's own tools (Debian
# libtiff-tools) from the PNM pictures beside this script: an RGB picture
# with LZW, a bilevel page with CCITT group 4 (white is zero) and the same
# page with black as zero.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
python3 - <<'PY'
w, h = 37, 23
with open("colour.ppm", "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    f.write(bytes(v for y in range(h) for x in range(w) for v in ((x * 7) % 256, (y * 11) % 256, (x * y) % 256)))
with open("page.pbm", "wb") as f:
    f.write(b"P4\n%d %d\n" % (w, h))
    for y in range(h):
        bits = [1 if (x + y) % 5 == 0 or y == 3 else 0 for x in range(w)] + [0] * 7
        f.write(bytes(sum(bits[i + k] << (7 - k) for k in range(8)) for i in range(0, w, 8)))
PY
# tiffcp reads TIFF only: ImageMagick makes the plain TIFFs, tiffcp compresses them.
convert colour.ppm -compress None plain_colour.tif
convert page.pbm -compress None -define quantum:polarity=min-is-white plain_page.tif
tiffcp -c lzw plain_colour.tif colour_lzw.tif
tiffcp -c g4 plain_page.tif page_g4.tif
convert page.pbm -compress None -define quantum:polarity=min-is-black plain_black.tif
tiffcp -c packbits plain_black.tif page_minisblack.tif
rm -f plain_colour.tif plain_page.tif plain_black.tif
