#!/usr/bin/env python3
"""The reference of the query-definition tests: every stored query's rows of
MSysQueries as mdb-export (Debian mdbtools) reads them, found by the query's
id in MSysObjects. One line a row, tab-separated: query, attribute, flag,
Name1, Name2, Expression (line breaks written as \\n). Run from this folder."""
import csv
import io
import subprocess

DB = "data/queryTestV2000.mdb"


def export(table):
    out = subprocess.run(["mdb-export", DB, table], check=True, capture_output=True).stdout.decode("utf-8", "replace")
    return list(csv.DictReader(io.StringIO(out, newline="")))


names = {int(o["Id"]): o["Name"] for o in export("MSysObjects") if o["Type"] == "5"}
lines = []
for r in export("MSysQueries"):
    name = names.get(int(r["ObjectId"]))
    if name is None:
        continue
    cells = [name, r["Attribute"], r["Flag"], r["Name1"], r["Name2"], r["Expression"]]
    lines.append("\t".join(c.replace("\r", "").replace("\n", "\\n") for c in cells))
with open("data/queryTestV2000.definitions.txt", "w", encoding="utf-8") as f:
    f.write("\n".join(sorted(lines)) + "\n")
