#!/bin/sh
# Makes the rasters and the references of the copy-and-paste test with
# ImageMagick: a rectangle cropped and composited elsewhere.
set -e
cd "$(dirname "$0")/data"
convert -seed 7 -size 37x23 xc: +noise Random -colorspace gray -threshold 50% -type bilevel -depth 1 paste_in1.png
convert -seed 9 -size 41x29 xc: +noise Random -type truecolor -depth 8 paste_in24.png
# W x H + X + Y, then X2 + Y2
convert paste_in1.png \( +clone -crop 11x7+3+5 +repage \) -geometry +20+13 -composite -type bilevel -depth 1 paste_ref1.png
convert paste_in24.png \( +clone -crop 13x9+2+4 +repage \) -geometry +25+17 -composite -type truecolor -depth 8 paste_ref24.png
