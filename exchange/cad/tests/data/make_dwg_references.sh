#!/bin/sh
# Writes what ogrinfo (GDAL 3.6.2's CAD driver) reads of each dwg/*.dwg to
# dwg/<name>.ref: one feature a line, its layer, its cadgeom_type and its
# geometry's vertices ("x y z" each).
set -e
cd "$(dirname "$0")/dwg"
for f in *.dwg; do
    ogrinfo -al -q "$f" 2>/dev/null | awk '
        /^Layer name: / { layer = substr($0, 13) }
        /cadgeom_type \(String\) = / { type = $NF }
        /^  [A-Z]+( Z)? \(/ {
            g = $0
            sub(/^  [A-Z]+( Z)? \(+/, "", g); sub(/\)+$/, "", g); gsub(/,/, " ", g)
            print layer, type, g
        }' >"${f%.dwg}.ref"
done
