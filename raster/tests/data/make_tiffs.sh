#!/bin/sh
# Remakes the TIFF fixtures of every compression and layout from colour37x21.tif
# and grid37x21.asc, with the PNGs GDAL draws of them. Run here with GDAL 3.
set -eu
q="gdal_translate -q"
$q -co COMPRESS=JPEG -co PHOTOMETRIC=YCBCR colour37x21.tif jpeg_ycbcr37x21.tif
$q -co COMPRESS=JPEG -co PHOTOMETRIC=YCBCR -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 \
   -a_ullr 7400000.25 5600100.5 7400009.5 5600095.25 colour37x21.tif jpeg_ycbcr_tiled37x21.tif
$q -co COMPRESS=LZW -co PREDICTOR=2 -co BLOCKYSIZE=5 -co PHOTOMETRIC=RGB colour37x21.tif lzw_rgb37x21.tif
$q -co COMPRESS=DEFLATE -co PREDICTOR=2 -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -co PHOTOMETRIC=RGB \
   colour37x21.tif deflate_rgb_tiled37x21.tif
$q -ot Byte -co COMPRESS=PACKBITS -co BLOCKYSIZE=8 grid37x21.asc packbits_grey37x21.tif
$q -co INTERLEAVE=BAND -co COMPRESS=LZW -co BLOCKYSIZE=6 -co PHOTOMETRIC=RGB colour37x21.tif planar_rgb37x21.tif
$q -co INTERLEAVE=BAND -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -co COMPRESS=DEFLATE -co PHOTOMETRIC=RGB \
   -a_ullr 7400000.25 5600100.5 7400009.5 5600095.25 colour37x21.tif planar_tiled37x21.tif
# 16 bits: every 8-bit value v becomes 257 v, which display scaling turns back into v.
$q -ot UInt16 -scale 0 255 0 65535 -co COMPRESS=DEFLATE -co BLOCKYSIZE=7 grid37x21.asc u16_grey37x21.tif
$q -ot UInt16 -scale 0 255 0 65535 -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -co PHOTOMETRIC=RGB \
   colour37x21.tif u16_rgb_tiled37x21.tif
# BigTIFF: 64-bit offsets and 20-byte directory entries, little- and big-endian.
$q -co BIGTIFF=YES -co COMPRESS=DEFLATE -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16 -co PHOTOMETRIC=RGB \
   -a_ullr 7400000.25 5600100.5 7400009.5 5600095.25 colour37x21.tif bigtiff_tiled37x21.tif
$q -co BIGTIFF=YES -co COMPRESS=PACKBITS -co BLOCKYSIZE=8 -ot Byte grid37x21.asc bigtiff_grey37x21.tif
$q -co BIGTIFF=YES -co ENDIANNESS=BIG -co COMPRESS=LZW -co BLOCKYSIZE=4 -mo AREA_OR_POINT=Point -ot Byte \
   grid37x21.asc bigtiff_be_point37x21.tif
for f in lzw_rgb37x21 packbits_grey37x21 u16_grey37x21 u16_rgb_tiled37x21; do
    $q -of PNG $f.tif $f.png
done
# The other RGB files hold the same pixels: their PNGs are the LZW file's;
# the grey BigTIFFs those of the PackBits file.
for f in bigtiff_grey37x21 bigtiff_be_point37x21; do
    $q -of PNG $f.tif /tmp/$f.png && cmp /tmp/$f.png packbits_grey37x21.png && rm /tmp/$f.png
done
for f in deflate_rgb_tiled37x21 planar_rgb37x21 planar_tiled37x21 bigtiff_tiled37x21; do
    $q -of PNG $f.tif /tmp/$f.png && cmp /tmp/$f.png lzw_rgb37x21.png && rm /tmp/$f.png
done
rm -f ./*.png.aux.xml ./*.tif.aux.xml
