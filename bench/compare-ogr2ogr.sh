#!/bin/sh
# The DXF import bench beside GDAL's ogr2ogr writing the same drawing into a
# GeoPackage, in one run. Needs gdal-bin (ogr2ogr) and a bench build:
#
#   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
#   ninja -C build/bench dxfimport_bench
#   bench/compare-ogr2ogr.sh [build/bench] [runs]
#
# Prints each run's seconds of both, and the fastest of each.
set -eu
build=${1:-build/bench}
runs=${2:-3}
bench="$build/bench/dxfimport_bench"
[ -x "$bench" ] || { echo "no $bench: build the target dxfimport_bench first" >&2; exit 2; }
command -v ogr2ogr >/dev/null || { echo "ogr2ogr not found: install gdal-bin" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-ogr2ogr.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
"$bench" --write-drawing="$work/rysunek.dxf"

now() { date +%s.%N; }
best_ogr=; best_kavro=
i=1
while [ "$i" -le "$runs" ]; do
    rm -f "$work/rysunek.gpkg"
    start=$(now)
    ogr2ogr -f GPKG "$work/rysunek.gpkg" "$work/rysunek.dxf"
    ogr=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    ms=$("$bench" --benchmark_format=csv 2>/dev/null | awk -F, '/BM_ImportDxf/ { print $3 }')
    kavro=$(awk -v m="$ms" 'BEGIN { print m / 1000 }')
    printf 'run %d: ogr2ogr -f GPKG %.2f s, dxfimport_bench %.2f s\n' "$i" "$ogr" "$kavro"
    best_ogr=$(echo "$ogr" "${best_ogr:-$ogr}" | awk '{ print ($1 < $2) ? $1 : $2 }')
    best_kavro=$(echo "$kavro" "${best_kavro:-$kavro}" | awk '{ print ($1 < $2) ? $1 : $2 }')
    i=$((i + 1))
done
printf 'fastest: ogr2ogr -f GPKG %.2f s, dxfimport_bench %.2f s\n' "$best_ogr" "$best_kavro"
