#!/bin/sh
# Writes data/datalinks/: the DBF that datalinks_test.cpp exports (the test
# run with KAVRO_DATALINKS_REFERENCE_OUT) and what GDAL (ogrinfo -al -q, the
# code page from the LDID byte alone) and shapelib (dbfdump, its bytes taken
# as 1250) read from it, in readers.txt. Run by hand; the test needs neither.
# Usage: make_datalinks_reference.sh <build folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
d=$here/data/datalinks
mkdir -p "$d"
QT_QPA_PLATFORM=offscreen KAVRO_SOURCE_DIR=$here/../../.. KAVRO_TEST_BINARY_DIR=$(mktemp -d) \
    KAVRO_DATALINKS_REFERENCE_OUT="$d" HOME=$(mktemp -d) \
    "$build/shell/mainwindow/tests/shell_mainwindow_tests_qt_tests_main" \
    --gtest_filter='DataLinksTest.*' >/dev/null 2>&1 || true
test -f "$d/dzialki.dbf"
{
    echo "# ogrinfo -al -q (GDAL $(ogrinfo --version))"
    ogrinfo -al -q "$d/dzialki.dbf"
    echo "# dbfdump (shapelib $(dpkg-query -W -f '${Version}' shapelib 2>/dev/null || echo '?')), as 1250"
    dbfdump "$d/dzialki.dbf" | iconv -f CP1250 -t UTF-8
} > "$d/readers.txt"
grep -q 'UZYTEK (String) = Łąka' "$d/readers.txt"
grep -q '^12/3 *Łąka' "$d/readers.txt"
