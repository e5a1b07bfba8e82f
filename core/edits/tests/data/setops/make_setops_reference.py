#!/usr/bin/python3
# Reference results of the four set operations on outlines.txt, by shapely:
# for each case and operation the number of polygons and their area.
#   /usr/bin/python3 make_setops_reference.py > reference.txt
import sys
from shapely.geometry import Polygon

def read(path):
    cases, name, rings = [], None, {}
    for line in open(path):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        if line.startswith('case '):
            if name:
                cases.append((name, rings))
            name, rings = line.split()[1], {}
            continue
        tag, *v = line.split()
        v = [float(x) for x in v]
        rings[tag] = Polygon(list(zip(v[0::2], v[1::2])))
    cases.append((name, rings))
    return cases

def parts(g):
    return [g] if g.geom_type == 'Polygon' and not g.is_empty else [p for p in getattr(g, 'geoms', []) if p.geom_type == 'Polygon']

here = sys.argv[1] if len(sys.argv) > 1 else __file__.rsplit('/', 1)[0] + '/outlines.txt'
print('# case operation polygons area (shapely %s)' % __import__('shapely').__version__)
for name, r in read(here):
    a, b = r['I'], r['II']
    for op, g in (('intersection', a.intersection(b)), ('difference', a.difference(b)),
                  ('symdifference', a.symmetric_difference(b)), ('union', a.union(b))):
        ps = parts(g)
        print('%s %s %d %.9f' % (name, op, len(ps), sum(p.area for p in ps)))
