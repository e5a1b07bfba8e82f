#!/bin/sh
# Opens the reports' RTF that cadastre_tests keeps (CadastreReports) in
# LibreOffice and prints the page count of each PDF it makes. Needs Debian's
# libreoffice-writer-nogui and poppler-utils.
#   cadastre/tests/check_rtf.sh <build>/cadastre/tests
set -e
dir=${1:?the folder with cadastre_*.rtf}
out=$(mktemp -d)
HOME=$out soffice --headless --convert-to pdf --outdir "$out" "$dir"/cadastre_*.rtf >/dev/null
for f in "$out"/*.pdf; do
    printf '%s %s\n' "$(basename "$f")" "$(pdfinfo "$f" | grep Pages)"
done
rm -rf "$out"
