#!/bin/sh
# Makes the reference scans of SANE's test backend with SANE's own front end
# (Debian sane-utils), from the backend settings in test.conf beside this
# script. Run it again when test.conf changes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cfg=$(mktemp -d)
trap 'rm -rf "$cfg"' EXIT
echo test > "$cfg/dll.conf"
cp "$here/test.conf" "$cfg/test.conf"
scan() { out=$1; shift; SANE_CONFIG_DIR=$cfg scanimage -d test:0 --format=pnm "$@" > "$here/$out"; }
scan grid_gray_100.pgm --mode Gray --depth 8 --resolution 100 --test-picture Grid
scan colour_pattern_50.ppm --mode Color --depth 8 --resolution 50 --test-picture "Color pattern"
scan grid_bilevel_100.pbm --mode Gray --depth 1 --resolution 100 --test-picture Grid
scan grid_hand_50.pgm --mode Gray --depth 8 --resolution 50 --test-picture Grid --hand-scanner=yes
