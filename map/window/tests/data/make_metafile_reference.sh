#!/bin/sh
# Makes sampleview.wmf.txt: the drawing records of the sample's exported
# 1600 x 1000 view and what LibreOffice reads of them, the paths and texts
# of its SVG. Run from the build folder after building the tests; needs
# soffice (libreoffice-draw-nogui) and file.
#   map/window/tests/data/make_metafile_reference.sh [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-.}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$build"
KAVRO_METAFILE_OUT="$work/sample.wmf" ctest -R 'MetafileSample\.' --output-on-failure > "$work/ctest.log" || true
test -s "$work/sample.wmf" || { cat "$work/ctest.log"; echo "no metafile written" >&2; exit 1; }
file -b "$work/sample.wmf" | grep -q "Windows metafile" || { echo "not a Windows metafile" >&2; exit 1; }

HOME="$work" soffice --headless --convert-to svg --outdir "$work" "$work/sample.wmf" > /dev/null 2>&1
test -s "$work/sample.svg" || { echo "LibreOffice wrote no SVG" >&2; exit 1; }

python3 - "$work/sample.wmf" "$work/sample.svg" > "$here/sampleview.wmf.txt" <<'PY'
import re, struct, sys
wmf = open(sys.argv[1], 'rb').read()
kinds = {0x0325: 'polyline', 0x0324: 'polygon', 0x041B: 'rectangle', 0x0418: 'ellipse',
         0x0A32: 'text', 0x061D: 'patblt', 0x0F43: 'bitmap'}
n = {k: 0 for k in kinds.values()}
at = 40
while at + 6 <= len(wmf):
    words, fn = struct.unpack_from('<IH', wmf, at)
    if words < 3 or fn == 0:
        break
    if fn in kinds:
        n[kinds[fn]] += 1
    at += 2 * words
svg = open(sys.argv[2], encoding='utf-8').read()
paths = len(re.findall(r'<path\b', svg))
texts = len(re.findall(r'<text\b', svg))
print('# The sample\'s 1600 x 1000 view exported as a metafile (make_metafile_reference.sh):')
print('# its drawing records, and the paths and texts of the SVG LibreOffice made of it.')
print('records ' + ' '.join('%s=%d' % (k, v) for k, v in n.items()))
print('libreoffice paths=%d texts=%d' % (paths, texts))
PY
cat "$here/sampleview.wmf.txt"
