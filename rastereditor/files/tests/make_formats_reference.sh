#!/bin/sh
# The reference of the raster file tests, from Debian's gdal-bin,
# libtiff-tools and imagemagick:
#   gdal <file> <w> <h> <x0> <dx> <y0> <dy>   gdalinfo's geotransform
#   tiffinfo <file> <scheme>                   tiffinfo's compression scheme
#   ae <file> <source> <count>                 compare -metric AE against the source
# GDAL's own rasters are made here (a GeoTIFF placed by its tags alone, a
# PNG with its world file); ours are the files the test RasterFiles.
# ReferenceReadingsAgree wrote into its folder "ours", given as $1 (e.g.
# build/release-test/rastereditor/files/tests/.../rasterfiles-ReferenceReadingsAgree/ours).
# Run from this folder.
set -eu
ours=$(cd "$1" && pwd)
cd data
rm -rf ours formats_reference.txt geotags.tif tiepoint.tif gdal.png gdal.png.aux.xml gdal.wld
mkdir ours
cp "$ours"/* ours/
gdal_create -q -of GTiff -outsize 30 16 -bands 1 -burn 3 src.tif
gdal_translate -q -of GTiff -a_ullr 6500000 5700160 6500300 5700000 src.tif geotags.tif
# One ground control point: a tie point without a pixel scale.
gdal_translate -q -gcp 0 0 6500000 5700160 src.tif tiepoint.tif
gdal_translate -q -of PNG -a_ullr 7400000.5 5500400.25 7400060.5 5500368.25 -co WORLDFILE=YES src.tif gdal.png
rm -f src.tif gdal.png.aux.xml
gt() {
    python3 - "$1" <<'PY'
import json, subprocess, sys
f = sys.argv[1]
info = json.loads(subprocess.check_output(["gdalinfo", "-json", f]))
gt = info["geoTransform"]
w, h = info["size"]
print("gdal", f, w, h, repr(gt[0]), repr(gt[1]), repr(gt[3]), repr(gt[5]))
PY
}
{
    gt geotags.tif
    gt gdal.png
    gt ours/w.tif
    gt ours/w.png
    gt ours/t.tif
    for c in 0 1 2 3 4 5 6 7; do
        scheme=$(tiffinfo ours/c$c.tif 2>/dev/null | sed -n 's/^ *Compression Scheme: *//p' | tr ' ' '_')
        echo "tiffinfo ours/c$c.tif $scheme"
    done
    for f in ours/l-*; do
        kind=$(basename "$f" | sed 's/^l-//; s/\..*$//')
        n=$(compare -metric AE "$f" "ours/source-$kind.png" null: 2>&1 || true)
        echo "ae $f ours/source-$kind.png $n"
    done
} > formats_reference.txt
rm -f ours/*.png.aux.xml ours/*.tif.aux.xml

# TIFF layouts (strips and tiles of 1, 4, 8 and 16 bits) from ImageMagick and
# GDAL, each with GDAL's reading of its values: "x y value" a pixel, by rows
# from the top (pixel centres at x + 0.5, y + 0.5).
rm -rf tiffs
mkdir tiffs
cd tiffs
convert -size 45x37 xc: -fx "((i*7+j*13)%16)/15" -depth 8 -colorspace Gray -type Grayscale pattern.tif
gdal_translate -q -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 pattern.tif tiled8.tif
gdal_translate -q -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -co NBITS=4 -scale 0 255 0 15 pattern.tif tiled4.tif
gdal_translate -q -ot UInt16 -scale 0 255 0 65535 pattern.tif grey16.tif
gdal_translate -q -ot Byte -scale 0 255 0 1 -co NBITS=1 pattern.tif mono-strips.tif
gdal_translate -q -co NBITS=1 -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 mono-strips.tif mono-tiles.tif
for f in pattern tiled8 tiled4 mono-strips mono-tiles; do
    gdal_translate -q -of XYZ $f.tif $f.xyz
done
rm -f *.aux.xml
