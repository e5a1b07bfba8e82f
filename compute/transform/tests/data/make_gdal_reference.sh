#!/bin/sh
# Affine images of the test points by GDAL's first-order polynomial fitted on
# the adjustment points of fit_reference.txt, moved to 1965 (primary) and
# 2000 (secondary) system magnitudes. Run from this folder:
#   sh make_gdal_reference.sh > gdal_reference.txt
set -e
gcps=$(awk '/^adj/ { printf "-gcp %.10f %.10f %.10f %.10f ", $2 + 5500000, $3 + 4500000, $4 + 5510000, $5 + 7490000 }' fit_reference.txt)
awk '/^adj/ { printf "gcp %.10f %.10f %.10f %.10f\n", $2 + 5500000, $3 + 4500000, $4 + 5510000, $5 + 7490000 }' fit_reference.txt
awk '/^pt/ { printf "%.10f %.10f\n", $2 + 5500000, $3 + 4500000 }' fit_reference.txt > pts.tmp
# shellcheck disable=SC2086
gdaltransform -order 1 -output_xy $gcps < pts.tmp > out.tmp
paste -d ' ' pts.tmp out.tmp | awk '{ print "gdal", $1, $2, $3, $4 }'
rm -f pts.tmp out.tmp
