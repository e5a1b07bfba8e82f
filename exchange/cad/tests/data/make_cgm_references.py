#!/usr/bin/python3
"""Draws each cgm/*.CGM with LibreOffice's CGM import (converted to SVG)
and writes the outlines that svgelements (1.7.2) reads from the SVG to
cgm/<name>.ref: one outline a line, "o" (open) or "z" (closed) and its
vertices in the page's hundredths of a millimetre."""
import glob
import os
import subprocess
import tempfile

import svgelements as se

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as tmp:
    files = sorted(glob.glob(os.path.join(here, "cgm", "*.CGM")))
    subprocess.run(["libreoffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                    "--convert-to", "svg", "--outdir", tmp] + files, check=True, capture_output=True,
                   env=dict(os.environ, HOME=tmp))
    for f in files:
        name = os.path.splitext(os.path.basename(f))[0]
        svg = se.SVG.parse(os.path.join(tmp, name + ".svg"))
        lines = []
        for e in svg.elements():
            if not isinstance(e, se.Shape) or e.values.get("class") == "BoundingBox":
                continue
            current = []
            closed = False

            def flush():
                if len(current) >= 2:
                    lines.append(("z " if closed else "o ") + " ".join("%g %g" % p for p in current))

            for s in se.Path(e).segments():
                if isinstance(s, se.Move):
                    flush()
                    current, closed = [(s.end.x, s.end.y)], False
                elif isinstance(s, se.Close):
                    closed = True
                elif isinstance(s, se.Line):
                    current.append((s.end.x, s.end.y))
                else:
                    current.append((s.end.x, s.end.y))
            flush()
        with open(os.path.join(here, "cgm", name + ".ref"), "w") as out:
            out.write("\n".join(lines) + "\n")
