#!/bin/sh
# The reference of the side-file tests: small rasters placed by GDAL (Debian
# gdal-bin) — a GeoTIFF with the world file gdal_translate writes, and a PNG
# with a MapInfo .tab whose points are not in corner order — and the
# geotransform gdalinfo reads of each: "<file> <w> <h> <x0> <dx> <y0> <dy>".
# Run from this folder.
set -eu
cd data
rm -f gdal.tif gdal.tfw tab.tif tab.tab reference.txt
gdal_create -of GTiff -outsize 40 20 -bands 1 -burn 7 src.tif
gdal_translate -q -of GTiff -a_ullr 7500000 5601200 7500100 5601000 -co TFW=YES src.tif gdal.tif
gdal_translate -q -of GTiff src.tif tab.tif
rm -f src.tif
cat > tab.tab <<'TAB'
!table
!version 300
!charset WindowsLatin2

Definition Table
  File "tab.tif"
  Type "RASTER"
  (6500040,5700000) (40,20) Label "Pt 3",
  (6500000,5700010) (0,0) Label "Pt 1",
  (6500040,5700010) (40,0) Label "Pt 2",
  (6500000,5700000) (0,20) Label "Pt 4"
  CoordSys Earth Projection 1, 104
  Units "m"
TAB
for f in gdal.tif tab.tif; do
    python3 - "$f" <<'PY' >> reference.txt
import json, subprocess, sys
f = sys.argv[1]
info = json.loads(subprocess.check_output(["gdalinfo", "-json", f]))
gt = info["geoTransform"]
w, h = info["size"]
print(f, w, h, repr(gt[0]), repr(gt[1]), repr(gt[3]), repr(gt[5]))
PY
done

