#!/usr/bin/env python3
"""Makes zolw.frm, the code page 1250 bytes of a small form sheet, with iconv
(Debian libc-bin), and checks that iconv converts it back to the same text."""
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
LINES = [
    "LINIA 100  50 100 250 1 0  0.1",
    "TEKST  10  20  30 120 4 4 2 5.0 Żółw",
    "POLE_ROBOCZE  40  20 200 300",
    "; ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ",
]
text = "".join(line + "\r\n" for line in LINES)
cp1250 = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP1250"], input=text.encode("utf-8"),
                        capture_output=True, check=True).stdout
back = subprocess.run(["iconv", "-f", "CP1250", "-t", "UTF-8"], input=cp1250,
                      capture_output=True, check=True).stdout
assert back.decode("utf-8") == text
(HERE / "zolw.frm").write_bytes(cp1250)
(HERE / "zolw.utf8.txt").write_bytes(text.encode("utf-8"))
