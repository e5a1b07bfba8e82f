#!/bin/sh
# Writes data/datasetexport/: the DBF of datasetexport_test.cpp (the test run
# with KAVRO_DBF_REFERENCE_OUT) and what GDAL read from it (ogrinfo -al -q)
# in readers.txt. Run by hand; the test needs neither GDAL nor Python.
# Usage: make_dataset_reference.sh <build folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
d=$here/data/datasetexport
mkdir -p "$d"
KAVRO_SOURCE_DIR=$here/../../.. KAVRO_TEST_BINARY_DIR=$(mktemp -d) KAVRO_DBF_REFERENCE_OUT="$d" \
    "$build/exchange/shp/tests/exchange_shp_tests" --gtest_filter='DataSetExportTest.TheDbfIsTheOneGdalRead' >/dev/null || true
printf '1250' > "$d/wlasciciele.cpg"
{
    echo "# ogrinfo -al -q (GDAL $(ogrinfo --version))"
    ogrinfo -al -q "$d/wlasciciele.dbf"
} > "$d/readers.txt"
rm -f "$d/wlasciciele.cpg"
grep -q 'Właściciel (String) = Żółć Łukasz' "$d/readers.txt"
grep -q 'STARY NUME (String) = 7 A' "$d/readers.txt"
