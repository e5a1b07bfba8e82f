#!/bin/sh
# Writes data/datasetexport/: the DBF of datasetexport_test.cpp (the test run
# with KAVRO_DBF_REFERENCE_OUT) and what GDAL (ogrinfo -al -q) and shapelib
# (dbfdump, its bytes taken as 1250) read from it in readers.txt. GDAL reads
# it without a .cpg beside it: the code page comes from the LDID byte alone.
# Run by hand; the test needs neither GDAL nor shapelib's tools.
# Usage: make_dataset_reference.sh <build folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
d=$here/data/datasetexport
mkdir -p "$d"
KAVRO_SOURCE_DIR=$here/../../.. KAVRO_TEST_BINARY_DIR=$(mktemp -d) KAVRO_DBF_REFERENCE_OUT="$d" \
    "$build/exchange/shp/tests/exchange_shp_tests" --gtest_filter='DataSetExportTest.TheDbfIsTheOneGdalRead' >/dev/null || true
rm -f "$d/wlasciciele.cpg"
{
    echo "# ogrinfo -al -q (GDAL $(ogrinfo --version))"
    ogrinfo -al -q "$d/wlasciciele.dbf"
    echo "# dbfdump (shapelib $(dpkg-query -W -f '${Version}' shapelib 2>/dev/null || echo '?')), as 1250"
    dbfdump "$d/wlasciciele.dbf" | iconv -f CP1250 -t UTF-8
} > "$d/readers.txt"
grep -q 'Właściciel (String) = Żółć Łukasz' "$d/readers.txt"
grep -q 'STARY NUME (String) = 7 A' "$d/readers.txt"
grep -q '^12/1 .* 7 A .* Żółć Łukasz .* 950.500000 .* 9876543210.500000 .* 3 $' "$d/readers.txt"
