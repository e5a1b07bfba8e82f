#!/bin/sh
# Writes data/owners/wlasciciele.dbf (and its .cpg) from wlasciciele.csv with
# GDAL's ogr2ogr, in code page 1250: the owners' table that
# datalinks_test.cpp links to the sample's parcels. Run by hand; the test
# needs no GDAL.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
d=$here/data/owners
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ogr2ogr -f "ESRI Shapefile" -lco ENCODING=CP1250 "$tmp/wlasciciele.dbf" "$d/wlasciciele.csv"
cp "$tmp/wlasciciele.dbf" "$tmp/wlasciciele.cpg" "$d/"
ogrinfo -al -q "$d/wlasciciele.dbf" | grep -q 'WLASC (String) = Żółć Łukasz'
