#!/bin/sh
# Writes data/layer5_xy.xml and data/layer5_yx.xml, the documents of
# gmlexport_test.cpp, and checks them: xmllint --noout (libxml2-utils) and
# ogrinfo (GDAL), whose answers are kept in data/readers.txt.
# Usage: gml_reference.sh <build folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
d=$here/data
KAVRO_SOURCE_DIR=$here/../../.. KAVRO_TEST_BINARY_DIR=$(mktemp -d) KAVRO_GML_REFERENCE_OUT=$d \
    "$1/exchange/gml/tests/exchange_gml_tests" --gtest_filter='GmlTest.*BothAxis*' >/dev/null || true
{
    for f in layer5_xy.xml layer5_yx.xml; do
        echo "# xmllint --noout $f"
        xmllint --noout "$d/$f" && echo ok
        echo "# ogrinfo -al -q $f"
        ogrinfo -ro -al "$d/$f" | grep -v -e '^INFO' -e '^Had to open' -e 'using driver' \
            | sed -e '/^Layer SRS WKT:/,/^    ID\["EPSG",[0-9]*\]\]$/{/ID\["EPSG",[0-9]*\]\]$/!d}'
    done
} > "$d/readers.txt" 2>&1
# Both orders are read as the same polygons, easting first.
test "$(grep -c 'POLYGON ((0 0,10 0,10 10,0 10,0 0))' "$d/readers.txt")" = 2
test "$(grep -c 'Extent: (0.000000, 0.000000) - (7580279.410000, 5706368.790000)' "$d/readers.txt")" = 2
rm -f "$d"/*.gfs
