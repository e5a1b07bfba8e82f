#!/bin/sh
# Exports the sheet of a 100 x 200 mm work field at 254 dpi with a 10 mm
# margin through the window's test and describes the TIFF with GDAL's
# gdalinfo (gdal-bin). Usage: gdalinfo_reference.sh <build folder>
set -e
build=${1:?build folder}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
KAVRO_FORM_EXPORT_COPY=$out ctest --test-dir "$build" -R 'FormWindow.ExportWritesTheRasterAndAWorldFileOfThePixelCentres' >/dev/null
cd "$out"
gdalinfo pole.tif | grep -E '^(Size is|Origin =|Pixel Size =)'
