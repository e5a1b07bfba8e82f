#!/bin/sh
# The reports of the sheet TIFF by libtiff-tools and GDAL (Debian's
# libtiff-tools and gdal-bin). sheet.tif is the TIFF that cadastre_tests'
# SheetTiffIsGroupFourAt300DpiForTiffinfoAndGdalinfo keeps in its scratch
# folder when the bytes differ.
#   cadastre/tests/data/sheettiff/make_reference.sh
set -e
cd "$(dirname "$0")"
LC_ALL=C tiffinfo sheet.tif > sheet.tiffinfo.txt
LC_ALL=C gdalinfo -nomd sheet.tif | grep -v '^Files:\|^Driver:\|^  *sheet' > sheet.gdalinfo.txt
