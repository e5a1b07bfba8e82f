#!/bin/sh
# Writes the fixture and the reference dump of the import comparison in
# shpfiles_test.cpp (run by hand; the test needs none of these tools):
# - data/import/importlines.* (polylines, one of two parts, sharing vertices
#   and one within the tolerance of a map point) and importrings.* (a ring with
#   a hole and a triangle), written by GDAL's ogr2ogr from WKT, code page 1250;
# - data/import/rows.txt: every row of every table of the map after the
#   import, the test run with KAVRO_SHP_IMPORT_REFERENCE_OUT. Make it again
#   only when a change of the stored rows is meant.
# Usage: make_import_fixture.sh <build folder> [--rows-only]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
d=$here/data/import
mkdir -p "$d"
if [ "${2:-}" != "--rows-only" ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    cat > "$tmp/lines.csv" <<'CSV'
WKT,nazwa,nr,dl
"LINESTRING (100 100,200 100,300 150)",Droga,1,12.5
"LINESTRING (300 150,20.004 10.003)",Żwirowa,2,0.25
"MULTILINESTRING ((400 100,500 100),(500 100,500 200))",,3,
CSV
    cat > "$tmp/rings.csv" <<'CSV'
WKT,nazwa,kod
"POLYGON ((0 0,0 100,100 100,100 0,0 0),(20 20,40 20,40 40,20 40,20 20))",Działka,7
"POLYGON ((100 100,200 100,200 200,100 100))",Łąka,8
CSV
    rm -f "$d"/importlines.* "$d"/importrings.*
    opts="-lco ENCODING=CP1250 -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES"
    ogr2ogr -f "ESRI Shapefile" $opts -nlt MULTILINESTRING "$d/importlines.shp" "$tmp/lines.csv"
    ogr2ogr -f "ESRI Shapefile" $opts -nlt POLYGON "$d/importrings.shp" "$tmp/rings.csv"
fi
KAVRO_SOURCE_DIR=$here/../../.. KAVRO_TEST_BINARY_DIR=$(mktemp -d) KAVRO_SHP_IMPORT_REFERENCE_OUT="$d/rows.txt" \
    "$build/exchange/shp/tests/exchange_shp_tests" --gtest_filter='ShpTest.ImportStoresTheReferenceRows' >/dev/null || true
test -s "$d/rows.txt"
