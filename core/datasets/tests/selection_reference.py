#!/usr/bin/env python3
"""Reference rows of the selection by conditions: the fixture of
selection_fixture.txt loaded into a plain SQLite table and queried with
hand-written SQL through the stock sqlite3 shell, with the program's
extension loaded when its path is given (bin/kavro_sqlite of a build).

Writes selection_reference.txt beside this script: one line per case, its
name, a tab and the Id_o it returns in ascending order. The C++ test builds
the same rows as a data set, selects them by conditions and compares its
marks with these lines. Run it again only when the cases change:

    python3 selection_reference.py [<build>/program/bin/kavro_sqlite]
"""
import csv
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# name, WHERE clause as a person writes it for the conditions of the test
CASES = [
    ("all", ""),
    ("float_above_2_5", 'WHERE "Wartosc" > 2.5'),
    ("float_equal_2_5", 'WHERE "Wartosc" = 2.5'),
    ("text_with_double_quote", "WHERE \"Nazwa\" LIKE 'O\"Brien'"),
    ("text_ending_er", "WHERE \"Nazwa\" LIKE '%er'"),
    ("blank_in_field_name", "WHERE \"STARY NUMER\" LIKE 'A-1'"),
    ("int_not_3_and_name_begins_k", "WHERE \"Ilosc\" <> 3 AND \"Nazwa\" LIKE 'K%'"),
    ("single_quote_contains", "WHERE \"Nazwa\" LIKE '%''A%'"),
    ("quoted_text_and_negative", "WHERE \"STARY NUMER\" LIKE 'C\"1' AND \"Wartosc\" > -2"),
    ("float_below_negative", 'WHERE "Wartosc" < -1'),
]


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


def main():
    extension = sys.argv[1] if len(sys.argv) > 1 else None
    with open(os.path.join(HERE, "selection_fixture.txt"), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    header, data = rows[0], rows[1:]
    script = ['CREATE TABLE data ("Id_o" INTEGER PRIMARY KEY, "Ozn" INTEGER, "Nazwa" TEXT, '
              '"STARY NUMER" TEXT, "Wartosc" REAL, "Ilosc" INTEGER);']
    for r in data:
        script.append("INSERT INTO data VALUES (%s, 0, %s, %s, %s, %s);" %
                      (int(r[0]), sql_text(r[1]), sql_text(r[2]), float(r[3]), int(r[4])))
    with tempfile.TemporaryDirectory() as tmp:
        db = os.path.join(tmp, "fixture.db")
        subprocess.run(["sqlite3", db], input="\n".join(script), text=True, check=True)
        lines = []
        for name, where in CASES:
            sql = 'SELECT "Id_o" FROM data %s ORDER BY "Id_o";' % where
            commands = (".load %s\n" % extension if extension else "") + sql + "\n"
            out = subprocess.run(["sqlite3", db], input=commands, text=True, check=True,
                                 capture_output=True).stdout.split()
            lines.append(name + "\t" + " ".join(out))
    with open(os.path.join(HERE, "selection_reference.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
