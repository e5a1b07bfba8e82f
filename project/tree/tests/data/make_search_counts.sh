#!/bin/sh
# The reference counts of the point search on the sample project's table,
# each condition run by the stock sqlite3 shell (Debian sqlite3) with the
# program's collation extension loaded.
# Usage: make_search_counts.sh <build folder> > search_counts.txt
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cp "$build/program/bin/kavro_sqlite.so" "$work/bin/"
"$build/tools/sampleproject/make_sample_project" "$work" > /dev/null
db="$work/projekty/przyklad/pomiar.db"
codes="$work/bin/i_k1.db"
count() {
    printf '%s ' "$1"
    sqlite3 -cmd ".load $work/bin/kavro_sqlite" -cmd "ATTACH '$codes' AS k" "$db" \
        "SELECT count(*) FROM main.data WHERE $2;"
}
helpers="(pomoc IS NULL OR pomoc <> 2147483647)"
count all "$helpers"
count window "x > 5789200 AND x < 5789240 AND y > 7503400 AND y < 7503460 AND $helpers"
count height "h > 112.8 AND h < 113.0 AND $helpers"
count code_PGR "kod = (SELECT id_k FROM k.data WHERE kod_z = 'PGR') AND $helpers"
count code_210 "kod = (SELECT id_k FROM k.data WHERE kod_l = 210) AND $helpers"
count number_10% "numer LIKE '10%' AND $helpers"
count number_2_1 "numer LIKE '2_1' AND $helpers"
count code_PGR_window "x > 5789200 AND kod = (SELECT id_k FROM k.data WHERE kod_z = 'PGR') AND $helpers"
