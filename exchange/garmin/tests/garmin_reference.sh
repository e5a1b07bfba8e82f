#!/bin/sh
# Writes the reference files of garmin_test.cpp: data/t.txt, the tracks of
# data/t.gpx in the Garmin text layout (gpsbabel -t -i gpx -o garmin_txt),
# and data/t_2178.txt, each track point's position as that file gives it
# (latitude, longitude in degrees) and its plane coordinates in the 2000
# system at 21° (PROJ's cs2cs EPSG:4326 EPSG:2178): "lat lon X Y" a line.
set -eu
d=$(cd "$(dirname "$0")" && pwd)/data
gpsbabel -t -i gpx -f "$d/t.gpx" -o garmin_txt -F "$d/t.txt"
/usr/bin/python3 - "$d/t.txt" > "$d/t_latlon.tmp" <<'PY'
import re, sys
for line in open(sys.argv[1], encoding='latin-1'):
    if not line.startswith('Trackpoint\t'):
        continue
    m = re.search(r'N(\d+) ([\d.]+) E(\d+) ([\d.]+)', line)
    print('%.10f %.10f' % (int(m.group(1)) + float(m.group(2)) / 60, int(m.group(3)) + float(m.group(4)) / 60))
PY
cs2cs -f %.4f EPSG:4326 EPSG:2178 < "$d/t_latlon.tmp" | awk '{print $1, $2}' > "$d/t_xy.tmp"
paste -d ' ' "$d/t_latlon.tmp" "$d/t_xy.tmp" > "$d/t_2178.txt"
rm -f "$d/t_latlon.tmp" "$d/t_xy.tmp"
