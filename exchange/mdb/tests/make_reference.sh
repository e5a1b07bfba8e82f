#!/bin/sh
# The reference of the Access reader's tests: what mdbtools' own programs
# (Debian mdbtools) read from the fixtures. Run from this folder.
set -eu
cd data
for db in testV1997 queryTestV2000; do
    mdb-tables -1 "$db.mdb" > "$db.tables.txt"
    mdb-queries -L "$db.mdb" | tr ' ' '\n' | sed '/^$/d' > "$db.queries.txt"
    for t in $(cat "$db.tables.txt"); do
        mdb-export -T "%Y-%m-%d %H:%M:%S" "$db.mdb" "$t" > "$db.$t.csv"
    done
done
