#!/bin/sh
# Draws plot.plt with hp2xx (3.4.4) to DXF and writes the segments that
# ogrinfo reads from it, one "x1 y1 x2 y2" a line, to hp2xx_reference.txt.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
hp2xx -q -t -m dxf -f "$tmp/plot.dxf" plot.plt
ogrinfo -al -q "$tmp/plot.dxf" | sed -n 's/.*LINESTRING Z (\([^ ]*\) \([^ ]*\) [^,]*,\([^ ]*\) \([^ ]*\) .*/\1 \2 \3 \4/p' >hp2xx_reference.txt
rm -r "$tmp"
