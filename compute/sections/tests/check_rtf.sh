#!/bin/sh
# Opens the section reports' RTF that compute_sections_tests keeps
# (SectionReportsTest.ReportsConvertToRtf, in <scratch>/sections_rtf) in
# LibreOffice and prints the page count of each PDF it makes. Needs Debian's
# libreoffice-writer-nogui and poppler-utils.
#   compute/sections/tests/check_rtf.sh <scratch>/sections_rtf
set -e
dir=${1:?the folder with sections_*.rtf}
out=$(mktemp -d)
HOME=$out soffice --headless --convert-to pdf --outdir "$out" "$dir"/sections_*.rtf >/dev/null
for f in "$out"/*.pdf; do
    printf '%s %s\n' "$(basename "$f")" "$(pdfinfo "$f" | grep Pages)"
done
rm -rf "$out"
