#!/bin/sh
# The reference of the ODBC reader's tests: what unixODBC's own isql reads
# through the SQLite driver (Debian unixodbc, libsqliteodbc) from a database
# made of data/owners.sql, under a private ODBCSYSINI. Run from this folder.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sqlite3 "$dir/owners.db" < data/owners.sql
printf '[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n' > "$dir/odbcinst.ini"
printf '[kavro_test]\nDriver=SQLite3\nDatabase=%s\n' "$dir/owners.db" > "$dir/odbc.ini"
export ODBCSYSINI="$dir" ODBCINI="$dir/odbc.ini" HOME="$dir"
echo 'SELECT * FROM wlasc' | isql -b -d'|' -c kavro_test > data/wlasc.isql.txt
