#!/usr/bin/python3
# Real outlines for layers.txt: country outlines of the Natural Earth
# low-resolution set that geopandas ships as its test data (Debian's
# python3-geopandas), scaled from degrees to metres round a point of the 1965
# system; layer II's countries moved so that they overlap layer I's. Prints
# the lines; they stand at the end of layers.txt:
#   /usr/bin/python3 make_overlay_layers.py >> layers.txt
#   /usr/bin/python3 make_overlay_reference.py > reference.txt
import sys
from osgeo import ogr
from shapely import wkb
from shapely.affinity import translate
from shapely.geometry import Polygon

SOURCE = '/usr/lib/python3/dist-packages/geopandas/datasets/naturalearth_lowres/naturalearth_lowres.shp'

def outlines(path):
    source = ogr.Open(path)  # kept while its layer is read
    out = {}
    for f in source.GetLayer(0):
        g = wkb.loads(bytes(f.GetGeometryRef().ExportToWkb()))
        parts = [g] if g.geom_type == 'Polygon' else list(g.geoms)
        out[f.GetField('name')] = max(parts, key=lambda p: p.area)
    return out

def metres(p, dlon=0.0, dlat=0.0):
    # X north (from latitude), Y east (from longitude), 2 km a degree.
    p = translate(p, dlon, dlat)
    return [(round(5500000 + (lat - 52) * 2000, 3), round(4500000 + (lon - 19) * 2000, 3))
            for lon, lat in p.exterior.coords[:-1]]

countries = outlines(sys.argv[1] if len(sys.argv) > 1 else SOURCE)
layers = [
    ('I', 'poland', 'Poland', 0, 0), ('I', 'czechia', 'Czechia', 0, 0),
    ('I', 'slovakia', 'Slovakia', 0, 0), ('I', 'hungary', 'Hungary', 0, 0),
    ('II', 'germany-e', 'Germany', 8.0, -1.0), ('II', 'austria-ne', 'Austria', 3.0, 1.5),
    ('II', 'lithuania-s', 'Lithuania', -2.0, -2.0),
]
print('# Natural Earth outlines (make_overlay_layers.py)')
for layer, name, country, dlon, dlat in layers:
    ring = metres(countries[country], dlon, dlat)
    assert Polygon(ring).is_valid, name
    print('%s %s %s' % (layer, name, ' '.join('%.3f %.3f' % xy for xy in ring)))
