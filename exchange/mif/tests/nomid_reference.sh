#!/bin/sh
# Writes data/nomid_ogrinfo.txt: the polygons GDAL reads from data/nomid.mif,
# one line each (x y pairs as ogrinfo gives them), for mif_test.cpp.
set -eu
d=$(cd "$(dirname "$0")" && pwd)/data
ogrinfo -al -q "$d/nomid.mif" | sed -n 's/^ *POLYGON ((\(.*\)))$/\1/p' > "$d/nomid_ogrinfo.txt"
