#!/bin/sh
# Shapefile import and export beside GDAL's ogr2ogr, in one run on the same
# inputs: shp_bench writes the 100,000 polylines of its import and the
# shapefiles of its export map; ogr2ogr writes the polylines into a
# GeoPackage, and a GeoPackage of the map's files (made untimed) into
# shapefiles; then shp_bench runs. Needs gdal-bin (ogr2ogr); installs nothing.
# Usage: bench/compare-ogr2ogr-shp.sh <bench build folder, e.g. build/bench>
set -eu
build=${1:?usage: $0 <bench build folder>}
bench=$build/bench/shp_bench
command -v ogr2ogr >/dev/null || { echo "ogr2ogr missing (apt-get install gdal-bin)" >&2; exit 1; }
[ -x "$bench" ] || { echo "$bench missing (cmake -DKAVRO_BUILD_BENCH=ON, ninja shp_bench)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-inputs="$work/in"

seconds() {
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l | xargs printf '%.2f'
}

import=$(seconds ogr2ogr -f GPKG "$work/lines.gpkg" "$work/in/lines.shp")
first=1
for f in "$work"/in/map/*.shp; do
    if [ $first = 1 ]; then
        ogr2ogr -f GPKG "$work/map.gpkg" "$f"
        first=0
    else
        ogr2ogr -f GPKG -update "$work/map.gpkg" "$f"
    fi
done
mkdir -p "$work/out"
export=$(seconds ogr2ogr -f "ESRI Shapefile" "$work/out" "$work/map.gpkg")
echo "ogr2ogr -f GPKG, 100,000 polylines: $import s"
echo "ogr2ogr -f \"ESRI Shapefile\" from the map's GeoPackage: $export s"
"$bench" --benchmark_filter='ExportMap100k|ImportPolylines100k'
