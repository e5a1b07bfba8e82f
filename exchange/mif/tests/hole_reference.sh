#!/bin/sh
# Writes data/hole.mif with GDAL: a polygon with a hole (GDAL writes it as
# "Region 2") and a plain square ("Region 1"), from the GeoJSON below, for
# mif_test.cpp.
set -eu
d=$(cd "$(dirname "$0")" && pwd)/data
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/hole.geojson" <<'JSON'
{"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"nr": 1}, "geometry": {"type": "Polygon", "coordinates": [
  [[7500000, 5700000], [7500100, 5700000], [7500100, 5700100], [7500000, 5700100], [7500000, 5700000]],
  [[7500040, 5700040], [7500060, 5700040], [7500060, 5700060], [7500040, 5700060], [7500040, 5700040]]]}},
 {"type": "Feature", "properties": {"nr": 2}, "geometry": {"type": "Polygon", "coordinates": [
  [[7500200, 5700000], [7500210, 5700000], [7500210, 5700010], [7500200, 5700010], [7500200, 5700000]]]}}
]}
JSON
ogr2ogr -f "MapInfo File" "$tmp/hole.mif" "$tmp/hole.geojson"
cp "$tmp/hole.mif" "$d/hole.mif"
