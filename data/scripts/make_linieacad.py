#!/usr/bin/env python3
"""Writes bin/linieacad.dxf, the line-type table that the DXF export copies
into every drawing: CONTINUOUS and one LTYPE entry KAVRO_<n> per style n of
the program's line-style sets (bin/linie.txt, bin/linie1.txt, ...; styles
numbered on across the sets), its dash pattern taken from the style's
elements along the line: a line on the axis is a dash, a dot a dot, the rest
of the style's length gaps. A style with nothing on its axis (symbols
beside the line only) is drawn solid.

Run from the repository root after a change of the line-style sets:
    python3 data/scripts/make_linieacad.py
"""
import configparser
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.path.join(HERE, "..", "bin")


def read_set(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp1250")
    # The comment line above a section names its style.
    names = {}
    last_comment = ""
    for line in text.splitlines():
        s = line.strip()
        if s.startswith(";"):
            last_comment = s[1:].strip()
        elif s.startswith("[") and s.endswith("]"):
            names[s[1:-1]] = last_comment
            last_comment = ""
    c = configparser.ConfigParser(interpolation=None, strict=False, comment_prefixes=(";",))
    c.optionxform = str
    c.read_string(text)
    styles = []
    for section in c.sections():
        if not section.isdigit() or int(section) < 2:
            continue
        sec = c[section]
        length = float(sec.get("SD", "0") or 0)
        marks = []
        for key, value in sec.items():
            if not (key.startswith("S") and key[1:].isdigit()):
                continue
            parts = value.split()
            if len(parts) < 5:
                continue
            kind = parts[0]
            x1, y1, x2, y2 = (float(v) for v in parts[1:5])
            if kind == "l" and y1 == 0 and y2 == 0:
                marks.append((min(x1, x2), max(x1, x2)))
            elif kind == "p" and y1 == 0:
                marks.append((x1, x1))
        styles.append((int(section), names.get(section, ""), length, sorted(marks)))
    return sorted(styles)


def pattern(length, marks):
    """Dash lengths (positive), dots (0) and gaps (negative) over one period."""
    if length <= 0 or not marks:
        return []
    out = []
    pos = 0.0
    for start, end in marks:
        start = max(start, pos)
        end = min(max(end, start), length)
        if start > pos:
            out.append(-(start - pos))
        out.append(end - start)
        pos = end
    if pos < length:
        out.append(-(length - pos))
    if all(v >= 0 for v in out):
        return []  # no gap: solid
    return out


def pair(code, value):
    return "%3d\r\n%s\r\n" % (code, value)


def entry(name, description, dashes):
    s = pair(0, "LTYPE") + pair(2, name) + pair(70, "0") + pair(3, description) + pair(72, "65")
    s += pair(73, str(len(dashes))) + pair(40, "%.4f" % sum(abs(d) for d in dashes))
    for d in dashes:
        s += pair(49, "%.4f" % d)
    return s


def main():
    entries = [entry("CONTINUOUS", "Solid line", [])]
    offset = 0
    n = 0
    while True:
        name = "linie.txt" if n == 0 else "linie%d.txt" % n
        path = os.path.join(BIN, name)
        if not os.path.exists(path):
            break
        styles = read_set(path)
        last = 1
        for number, description, length, marks in styles:
            entries.append(entry("KAVRO_%d" % (offset + number), description or "styl %d" % number,
                                 pattern(length, marks)))
            last = max(last, number)
        offset += last
        n += 1
    text = pair(0, "TABLE") + pair(2, "LTYPE") + pair(70, str(len(entries))) + "".join(entries) + pair(0, "ENDTAB")
    with open(os.path.join(BIN, "linieacad.dxf"), "wb") as f:
        f.write(text.encode("cp1250"))


if __name__ == "__main__":
    main()
