#!/usr/bin/env python3
# Counts the TERC register's units by level with Python's csv module: the
# reference the register-table test compares with.
# Run from this folder: python3 make_terc_counts.py > terc_counts.txt
import csv
import os

here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, "..", "..", "..", "..", "data", "teryt", "TERC_Urzedowy_2024-01-01.csv")
counts = {2: 0, 4: 0, 5: 0}
with open(path, encoding="utf-8-sig", newline="") as f:
    for row in csv.DictReader(f, delimiter=";"):
        level = 2 if not row["POW"] else 4 if not row["GMI"] else 5
        counts[level] += 1
for level in (2, 4, 5):
    print(f"{level} {counts[level]}")
