#!/usr/bin/python3
# Reference of the layer overlay on layers.txt, by shapely: for each pair of
# a layer I and a layer II outline with a common area, the number of
# polygons of the common part and its area.
#   /usr/bin/python3 make_overlay_reference.py > reference.txt
import shapely
from shapely.geometry import Polygon

def read(path):
    layers = {'I': [], 'II': []}
    for line in open(path):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        w = line.split()
        v = list(map(float, w[2:]))
        layers[w[0]].append((w[1], Polygon(list(zip(v[0::2], v[1::2])))))
    return layers

layers = read('layers.txt')
print('# I II polygons area (shapely %s)' % shapely.__version__)
for na, a in layers['I']:
    for nb, b in layers['II']:
        c = a.intersection(b)
        parts = [g for g in getattr(c, 'geoms', [c]) if g.geom_type == 'Polygon' and g.area > 0]
        if parts:
            print('%s %s %d %.9f' % (na, nb, len(parts), sum(p.area for p in parts)))
