#!/usr/bin/python3
# Cases of real outlines for outlines.txt: country outlines of the Natural
# Earth low-resolution set that geopandas ships as its test data (Debian's
# python3-geopandas), scaled from degrees to metres round a point of the
# 1965 system, one of each pair moved so that the two overlap. Prints the
# cases; they stand at the end of outlines.txt:
#   /usr/bin/python3 make_setops_outlines.py >> outlines.txt
#   /usr/bin/python3 make_setops_reference.py > reference.txt
import sys
from osgeo import ogr
from shapely import wkb
from shapely.affinity import scale, translate
from shapely.geometry import Polygon

SOURCE = '/usr/lib/python3/dist-packages/geopandas/datasets/naturalearth_lowres/naturalearth_lowres.shp'

def outlines(path):
    source = ogr.Open(path)  # kept while its layer is read
    layer = source.GetLayer(0)
    out = {}
    for f in layer:
        g = wkb.loads(bytes(f.GetGeometryRef().ExportToWkb()))
        # The largest part of a country of several.
        parts = [g] if g.geom_type == 'Polygon' else list(g.geoms)
        out[f.GetField('name')] = max(parts, key=lambda p: p.area)
    return out

def metres(p, dlon=0.0, dlat=0.0, factor=1.0):
    # X north (from latitude), Y east (from longitude), 2 km a degree.
    p = translate(p, dlon, dlat)
    if factor != 1.0:
        p = scale(p, factor, factor, origin='centroid')
    ring = [(round(5500000 + (lat - 52) * 2000, 3), round(4500000 + (lon - 19) * 2000, 3))
            for lon, lat in p.exterior.coords[:-1]]
    return ring

def line(tag, ring):
    return tag + ' ' + ' '.join('%.3f %.3f' % xy for xy in ring)

countries = outlines(sys.argv[1] if len(sys.argv) > 1 else SOURCE)
cases = [
    # name, I, II, II's shift in degrees of longitude and latitude, II's factor
    ('poland-germany', 'Poland', 'Germany', 8.0, -1.0, 1.0),
    ('czechia-slovakia', 'Czechia', 'Slovakia', -3.0, 0.5, 1.0),
    ('lithuania-latvia', 'Lithuania', 'Latvia', 0.0, -1.5, 1.0),
    ('france-spain', 'France', 'Spain', 1.0, 4.0, 1.0),
    # A small copy of Czechia well inside Poland.
    ('poland-small-czechia', 'Poland', 'Czechia', 4.0, 2.5, 0.3),
]
print('# Natural Earth outlines (make_setops_outlines.py)')
for name, a, b, dlon, dlat, factor in cases:
    first, second = metres(countries[a]), metres(countries[b], dlon, dlat, factor)
    pa, pb = Polygon(first), Polygon(second)
    assert pa.is_valid and pb.is_valid, name
    assert pa.intersects(pb) and not pa.equals(pb), name
    if name == 'poland-small-czechia':
        assert pb.within(pa), name
    print('case ' + name)
    print(line('I', first))
    print(line('II', second))
