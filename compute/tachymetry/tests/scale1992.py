#!/usr/bin/python3
"""Writes data/scale1992.txt: a point of the 1992 system (EPSG:2180) on its
central meridian 19°E at 52°N, its X (northing), Y (easting) and the
projection's point scale there, from pyproj (Debian package python3-pyproj).
Run by hand; the output is committed.
"""
import os

from pyproj import CRS, Proj, Transformer

crs = CRS.from_epsg(2180)
to_plane = Transformer.from_crs("EPSG:4326", crs, always_xy=True)
easting, northing = to_plane.transform(19.0, 52.0)
factors = Proj(crs).get_factors(19.0, 52.0)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "scale1992.txt")
with open(out, "w") as f:
    f.write("%.4f %.4f %.10f\n" % (northing, easting, factors.meridional_scale))
