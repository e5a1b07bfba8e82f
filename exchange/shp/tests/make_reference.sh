#!/bin/sh
# Writes the reference files of shpfiles_test.cpp (run by hand; the test needs
# none of these tools):
# - data/pointz.*: a PointZ file with numbers, codes and a description, made
#   by shapelib's tools (shpcreate, shpadd -z, dbfcreate, dbfadd);
# - data/export/*: the export of the test's layer (the test run with
#   KAVRO_SHP_REFERENCE_OUT), checked here with GDAL (ogrinfo -al -q),
#   shapelib (shpdump, dbfdump) and shapely (outer rings not counter-clockwise);
#   what they said is kept in data/export/readers.txt.
# Usage: make_reference.sh <build folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
d=$here/data
mkdir -p "$d/export"
rm -f "$d"/pointz.*
shpcreate "$d/pointz" pointz
shpadd "$d/pointz" -z 7580269.41 5706358.79 112.35
shpadd "$d/pointz" -z 7580270.25 5706360.5 112.9
shpadd "$d/pointz" -z 7580272 5706362 113.125
dbfcreate "$d/pointz" -n NUMER 10 0 -s KOD 10 -s OPIS 20
dbfadd "$d/pointz" 101 PKT "pierwszy"
dbfadd "$d/pointz" 102 PKT "drugi"
dbfadd "$d/pointz" 0 "" "bez numeru"
# dbfadd writes 0 for the number: blank it, so that the point takes a running number.
python3 - "$d/pointz.dbf" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
hdr = int.from_bytes(b[8:10], 'little'); rec = int.from_bytes(b[10:12], 'little')
off = hdr + 2 * rec + 1
b[off:off + 10] = b' ' * 10
open(p, 'wb').write(bytes(b))
PY

rm -f "$d"/export/*
KAVRO_SOURCE_DIR=$here/../../.. KAVRO_TEST_BINARY_DIR=$(mktemp -d) KAVRO_SHP_REFERENCE_OUT="$d/export" "$build/exchange/shp/tests/exchange_shp_tests" \
    --gtest_filter='ShpTest.ExportMatchesTheCheckedReference' >/dev/null || true
{
    echo "# ogrinfo -al -q (GDAL $(gdal-config --version 2>/dev/null || ogrinfo --version))"
    for f in W5_POLYGON W5_ARC W5_POINT; do ogrinfo -al -q "$d/export/$f.shp"; done
    echo "# shpdump / dbfdump (shapelib)"
    shpdump "$d/export/W5_POLYGON.shp"
    dbfdump "$d/export/W5_POLYGON.dbf" | iconv -f cp1250 -t utf-8
    echo "# shapely: outer rings counter-clockwise?"
    /usr/bin/python3 - "$d/export/W5_POLYGON.shp" <<'PY'
import struct, sys
from shapely.geometry import LinearRing
data = open(sys.argv[1], 'rb').read()
pos = 100
while pos < len(data):
    _, length = struct.unpack('>ii', data[pos:pos + 8])
    rec = data[pos + 8:pos + 8 + 2 * length]
    nparts, npts = struct.unpack('<ii', rec[36:44])
    pts = [struct.unpack('<dd', rec[44 + 4 * nparts + 16 * i:60 + 4 * nparts + 16 * i]) for i in range(npts)]
    print('ring of', npts, 'vertices, counter-clockwise:', LinearRing(pts).is_ccw)
    assert not LinearRing(pts).is_ccw
    pos += 8 + 2 * length
PY
} > "$d/export/readers.txt"
grep -q 'Łąka' "$d/export/readers.txt"
grep -q 'Nazwa_ob_1 (String) = żółw' "$d/export/readers.txt"
rm -f "$d/export"/*.cpg.bak
