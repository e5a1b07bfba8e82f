#!/bin/sh
# Writes data/model3d/points.txt: the points of object A's difference h2 - h1
# (exaggerated 2.5 times) as the sqlite3 shell selects them from the set file
# model3dpoints_test.cpp writes (run with KAVRO_MODEL3D_REFERENCE_OUT).
# Easting, northing, height, three decimals. Run by hand; the test needs no
# sqlite3 shell.
# Usage: make_model3d_reference.sh <build folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen KAVRO_SOURCE_DIR=$here/../../.. KAVRO_TEST_BINARY_DIR=$(mktemp -d) KAVRO_MODEL3D_REFERENCE_OUT="$out" \
    "$build/project/database/tests/project_database_tests_widgets" \
    --gtest_filter='Model3dPointsTest.TheObjectsPointsAreTheOnesSqliteSelects' >/dev/null || true
test -f "$out/set.db"
mkdir -p "$here/data/model3d"
{
    echo "# sqlite3 $(sqlite3 --version | cut -d' ' -f1)"
    sqlite3 -batch -noheader -separator '|' "$out/set.db" \
        "SELECT printf('%.3f', y), printf('%.3f', x), printf('%.3f', (h2 - h1) * 2.5) FROM data
         WHERE substr(obiekt, 1, 2) = 'A_' AND x IS NOT NULL AND y IS NOT NULL
           AND h1 IS NOT NULL AND h2 IS NOT NULL ORDER BY 1, 2;"
} > "$here/data/model3d/points.txt"
test "$(grep -vc '^#' "$here/data/model3d/points.txt")" -eq 4
