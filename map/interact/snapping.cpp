/*
 * Turns a clicked map position into a snapped one using the point and object map indexes, taking
 * the selectable layers in table order. Points are tried first; sides are walked when no point was
 * caught and the settings or pair mode allow it, giving a foot, a crossing or, in pair mode, the
 * two ends of the nearest side. The visitors passed to walkSides keep the running best, and one of
 * them also narrows the walk through a shared reference. Tolerances are in map metres, so a range
 * in screen millimetres first goes through SnapRadiusPx and SearchTolerance.
 */
#include "map/interact/snapping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/spatialindex.h"
#include "map/interact/hittest.h"
#include "map/interact/maprows.h"

using kavro::db::Table;
using kavro::store::MapIndexEntry;
using kavro::store::MapIndexKind;

namespace kavro::interact {

double SnapRadiusMm(double a) {
    // The negated comparison sends NaN to the default too, along with zero and negatives.
    if (!(a > 0)) return 1.5;
    if (a < 0.5) return 0.5;
    if (a <= 10) return a;
    return 10;
}

double SnapRadiusPx(double rangeMm, double screenPixelsPerMetre) {
    // A range of 1.5 on a screen of 4000 pixels per metre gives 4000 * 0.001 * 1.5 = 6 pixels.
    return screenPixelsPerMetre * 0.001 * SnapRadiusMm(rangeMm);
}

double SearchTolerance(double snapRadiusPx, double metresPerPixel, bool digitizerOn, double digitizerTolerance) {
    if (digitizerOn && digitizerTolerance > 0) return digitizerTolerance;
    // The magnitude keeps the tolerance from going negative when the scale is signed: 6 pixels at
    // -0.05 m per pixel give 0.3 m.
    return snapRadiusPx * std::fabs(metresPerPixel);
}

namespace {

// The selectable layers in the table's order.
std::vector<LayerInfo> selectableLayers(Ttabele& t) {
    std::vector<LayerInfo> out;
    if (!t.Opis.isOpen()) return out;
    Table o = t.Opis.openAnother();
    o.setIndex("");
    const int nr = o.fieldIndex("Nr"), sel = o.fieldIndex("Wybieralna"), kind = o.fieldIndex("Typ_w");
    for (o.first(); !o.eof(); o.next()) {
        // Without a "Wybieralna" column no layer counts as selectable, so nothing snaps.
        if (!(sel >= 0 && o.field(sel).asBool())) continue;
        LayerInfo l;
        l.Nr = static_cast<std::int32_t>(o.field(nr).asInteger());
        const std::string k = kind >= 0 ? o.field(kind).asString() : std::string();
        // A layer with no kind gets '\0', which walkSides treats as a layer of ordinary objects,
        // not of areas.
        l.Kind = k.empty() ? '\0' : Lower(k[0]);
        l.Selectable = true;
        out.push_back(l);
    }
    return out;
}

// Points of a layer whose coordinates lie within `t` of (x, y) in both, in
// the order of the point index (x, then y).
std::vector<const MapIndexEntry*> pointsNear(const kavro::store::MapIndex& index, std::int32_t layer, double x,
                                             double y, double t) {
    std::vector<const MapIndexEntry*> found;
    index.Search(x - t, y - t, x + t, y + t, found);
    // The index search covers all layers at once, so entries of other layers are dropped here.
    std::erase_if(found, [&](const MapIndexEntry* e) { return e->Layer != layer; });
    // Callers replace their best on a strictly smaller distance, so this order decides which of
    // two equally near points wins; the row id settles points at the same place.
    std::sort(found.begin(), found.end(), [](const MapIndexEntry* a, const MapIndexEntry* b) {
        if (a->MinX != b->MinX) return a->MinX < b->MinX;
        if (a->MinY != b->MinY) return a->MinY < b->MinY;
        return a->RowId < b->RowId;
    });
    return found;
}

// Projects c onto the infinite line through a and b; k is the fraction of the way from a to b and
// is not clamped. For a (0,0), b (10,0), c (3,4), q is 100 and k is 0.3, giving (3,0). The ends
// must differ, as q is the divisor.
MapPoint foot(const MapPoint& a, const MapPoint& b, const MapPoint& c) {
    const double ex = b.X - a.X, ey = b.Y - a.Y, q = ex * ex + ey * ey;
    const double k = ((c.X - a.X) * ex + (c.Y - a.Y) * ey) / q;
    return {a.X + k * ex, a.Y + k * ey};
}

struct Side {
    MapPoint A, B;
    std::int64_t P1 = 0, P2 = 0;  // point ids of the ends; 0 none
    bool Boundary = false;        // a boundary segment of a parcel or land use
};

// Walks the sides of the selectable layers that may lie within `reach` of c:
// boundaries of parcel and land-use areas, sides of 'o' and 'z' objects.
template <class Visit>
void walkSides(Ttabele& t, const MapPoint& c, const double& reach, Visit visit) {
    // `reach` is a reference on purpose: SnapPositionEx passes a distance that its visitor shrinks
    // during the walk. The index search uses the starting value, and the box test in the loop uses
    // the current one.
    auto objects = kavro::store::GetMapIndex(t, MapIndexKind::Objects);
    std::vector<const MapIndexEntry*> found;
    objects->Search(c.X - reach, c.Y - reach, c.X + reach, c.Y + reach, found);
    // Fixes the visiting order within a layer, and with it the winner among sides at equal
    // distance.
    std::sort(found.begin(), found.end(), [](const MapIndexEntry* a, const MapIndexEntry* b) {
        if (a->Layer != b->Layer) return a->Layer < b->Layer;
        if (a->MaxX != b->MaxX) return a->MaxX < b->MaxX;
        return a->RowId < b->RowId;
    });
    Table l = t.L.openAnother();
    l.setIndex("");
    Table dp, cz;
    if (t.DP.isOpen()) dp = t.DP.openAnother(), dp.setIndex("");
    if (t.CZ.isOpen()) cz = t.CZ.openAnother(), cz.setIndex("");
    const int lNext = l.fieldIndex("Next"), lX = l.fieldIndex("x"), lY = l.fieldIndex("y"), lP = l.fieldIndex("Id_p");
    for (const LayerInfo& layer : selectableLayers(t)) {
        const bool areas = layer.Kind == 'd' || layer.Kind == 'u';
        for (const MapIndexEntry* e : found) {
            if (e->Layer != layer.Nr) continue;
            const char k = Lower(e->Letter);
            // Area layers take entries of their own letter; other layers take open ('o') and
            // closed ('z') objects.
            if (areas ? k != layer.Kind : (k != 'o' && k != 'z')) continue;
            const double b = reach;
            // Repeats the box test because `reach` may have shrunk since the search; skipping an
            // object here saves reading its vertices.
            if (!(e->MaxX > c.X - b && e->MaxY > c.Y - b && e->MinX < c.X + b && e->MinY < c.Y + b)) continue;
            if (areas) {
                for (const BoundarySegment& s : ReadBoundary(dp, cz, e->Id))
                    visit(Side{{s.X1, s.Y1}, {s.X2, s.Y2}, s.P1, s.P2, true});
                continue;
            }
            if (!l.findRowId(e->Id)) continue;
            std::vector<std::pair<MapPoint, std::int64_t>> v;
            v.push_back({{l.field(lX).asFloat(), l.field(lY).asFloat()}, lP >= 0 ? l.field(lP).asInteger() : 0});
            std::int64_t next = l.field(lNext).asInteger();
            // `Next` serves as an end mark, 0 or the id of the first vertex; the vertices
            // themselves are read from consecutive rows, not by seeking `Next`. The limit stops a
            // chain that never ends.
            while (next != 0 && next != e->Id && static_cast<int>(v.size()) < kChainLimit) {
                l.next();
                if (l.eof()) break;
                v.push_back({{l.field(lX).asFloat(), l.field(lY).asFloat()}, lP >= 0 ? l.field(lP).asInteger() : 0});
                next = l.field(lNext).asInteger();
            }
            // Repeating the first vertex yields the closing side: three vertices become four
            // entries and three sides.
            if (k == 'z' && v.size() > 1) v.push_back(v.front());
            for (std::size_t i = 0; i + 1 < v.size(); ++i)
                visit(Side{v[i].first, v[i + 1].first, v[i].second, v[i + 1].second, false});
        }
    }
}

// Whether the point exists with a height of at most `limit` in magnitude.
bool hasHeight(Table& points, std::int64_t id, double limit) {
    // Moves the cursor of `points`, so callers pass a table opened for this purpose. An id of 0
    // means the end has no point.
    if (id <= 0 || !points.findRowId(id)) return false;
    kavro::db::Field h = points.field("h");
    return !h.isNull() && std::fabs(h.asFloat()) <= limit;
}

}  // namespace

SnapResult SnapPositionEx(Ttabele& t, const SnapSettings& s, const SnapRequest& q) {
    SnapResult r;
    r.X = q.X;
    r.Y = q.Y;
    const MapPoint c{q.X, q.Y};
    bool found = false;
    // Doubles as the starting limit: a point exactly at the tolerance is not caught. Distance is
    // |dx| + |dy|, so an offset of (0.3, 0.3) counts as 0.6 and misses a tolerance of 0.5.
    double best = q.Tolerance;
    if (t.HasMapTables() && t.Points.isOpen()) {
        auto points = kavro::store::GetMapIndex(t, MapIndexKind::Points);
        // Each layer is searched with the best distance so far, so a later layer wins only with a
        // strictly nearer point.
        for (const LayerInfo& layer : selectableLayers(t))
            for (const MapIndexEntry* e : pointsNear(*points, layer.Nr, q.X, q.Y, best)) {
                if (!s.HelperPoints && e->Number.find('@') != std::string::npos) continue;
                // Written as a negation so that a NaN height is rejected as well.
                if (q.PairMode && !(std::fabs(e->Height) <= 1e19)) continue;
                if (!q.AllPoints && e->Code != -1) continue;
                if (!(std::fabs(e->MinX) < 1e20 && std::fabs(e->MinY) < 1e20)) continue;
                const double d = std::fabs(q.X - e->MinX) + std::fabs(q.Y - e->MinY);
                if (d < best) {
                    best = d;
                    found = true;
                    r.X = e->MinX;
                    r.Y = e->MinY;
                    r.PointId = static_cast<std::int32_t>(e->RowId);
                }
            }
    }
    bool onLine = false;
    if (!found && t.HasMapTables() && t.O.isOpen() && ((s.FreeClicks && s.ToLines) || q.PairMode)) {
        // `second` is also the reach given to walkSides, so the walk narrows to sides that could
        // still become one of the two nearest.
        double lineBest = q.Tolerance, second = q.Tolerance;
        std::optional<Side> first, next;
        Table points = t.Points.openAnother();
        walkSides(t, c, second, [&](const Side& side) {
            if (q.PairMode) {
                // Boundary ends may carry heights up to 1e20, object vertices up to 1e19.
                const double limit = side.Boundary ? 1e20 : 1e19;
                if (!hasHeight(points, side.P1, limit) || !hasHeight(points, side.P2, limit)) return;
            }
            const std::optional<double> d = SegmentDistance(side.A, side.B, c);
            if (!d) return;
            // The former nearest side moves down to second place. With tolerance 0.5 and distances
            // 0.4, 0.2, 0.3, `second` goes 0.5, 0.4, 0.3 and `lineBest` ends at 0.2.
            if (*d < lineBest) {
                next = first;
                second = lineBest;
                first = side;
                lineBest = *d;
            } else if (*d < second) {
                next = side;
                second = *d;
            }
        });
        if (first) {
            found = onLine = true;
            const MapPoint f = foot(first->A, first->B, c);
            r.X = f.X;
            r.Y = f.Y;
            if (next) {
                const double ux = first->B.X - first->A.X, uy = first->B.Y - first->A.Y;
                const double vx = next->B.X - next->A.X, vy = next->B.Y - next->A.Y;
                const double cross = ux * vy - uy * vx;
                // A cross product this small means parallel or degenerate sides, and the foot is
                // kept.
                if (std::fabs(cross) > 1e-10) {
                    // Position of the crossing along the first side, unclamped, so it may lie on
                    // the extension of either side. For (0,0)-(10,0) and (4,-2)-(4,8), cross is
                    // 100 and k is 0.4, giving (4,0).
                    const double k = ((next->A.X - first->A.X) * vy - (next->A.Y - first->A.Y) * vx) / cross;
                    const MapPoint x{first->A.X + k * ux, first->A.Y + k * uy};
                    if (std::hypot(x.X - c.X, x.Y - c.Y) < 2 * second) r.X = x.X, r.Y = x.Y;
                }
            }
            r.PointId = 0;
            // Pair mode replaces the foot or crossing with both ends of the nearest side and their
            // point ids.
            if (q.PairMode) {
                r.X = first->A.X;
                r.Y = first->A.Y;
                r.PointId = static_cast<std::int32_t>(first->P1);
                r.SecondPointId = static_cast<std::int32_t>(first->P2);
                r.SecondX = first->B.X;
                r.SecondY = first->B.Y;
            }
        }
    }
    // A click that caught nothing can still be accepted, and then keeps the clicked position.
    r.Accepted = found || (s.FreeClicks && !q.PairMode) || q.AcceptNextClick;
    r.OnLine = r.Accepted && onLine;
    if (!found) r.X = q.X, r.Y = q.Y;
    return r;
}

std::optional<HeightPoint> SnapToHeightPoint(Ttabele& t, double x, double y, double h, double tolerance,
                                             int heightDecimals) {
    static constexpr double kSteps[] = {0.5, 0.05, 0.005, 0.0005, 0.00005};
    // Half a unit of the last decimal: with 2 decimals, h = 12.34 matches 12.344 but not 12.346.
    // Other decimal counts demand practically equal heights.
    const double dh = heightDecimals >= 0 && heightDecimals <= 4 ? kSteps[heightDecimals] : 5e-15;
    if (!t.HasMapTables() || !t.Points.isOpen()) return std::nullopt;
    auto points = kavro::store::GetMapIndex(t, MapIndexKind::Points);
    std::optional<HeightPoint> out;
    double best = tolerance;
    for (const LayerInfo& layer : selectableLayers(t))
        for (const MapIndexEntry* e : pointsNear(*points, layer.Nr, x, y, best)) {
            if (!(e->Height < 1e20)) continue;
            if (h < 1e20 && std::fabs(e->Height - h) > dh) continue;
            if (!(std::fabs(e->MinX) < 1e20 && std::fabs(e->MinY) < 1e20)) continue;
            const double d = std::fabs(x - e->MinX) + std::fabs(y - e->MinY);
            if (d < best) {
                best = d;
                out = HeightPoint{e->MinX, e->MinY, e->Height, static_cast<std::int32_t>(e->RowId)};
            }
        }
    return out;
}

std::optional<MapPoint> SnapToLine(Ttabele& t, double x, double y, double tolerance) {
    if (!t.HasMapTables() || !t.O.isOpen()) return std::nullopt;
    const MapPoint c{x, y};
    double best = tolerance;
    std::optional<MapPoint> out;
    // The reach stays at the full tolerance here; the comparison with `best` alone picks the
    // nearest side.
    walkSides(t, c, tolerance, [&](const Side& side) {
        const std::optional<double> d = SegmentDistance(side.A, side.B, c);
        if (d && *d < best) {
            best = *d;
            out = foot(side.A, side.B, c);
        }
    });
    return out;
}

}  // namespace kavro::interact

namespace kavro::interact {

// Rounding matters because 0.29 * 100 falls just below 29 in binary and truncation would store 28.
int SnapeFromRange(double rangeMm) { return static_cast<int>(std::lround(rangeMm * 100)); }
double RangeFromSnape(int snape) { return snape / 100.0; }

}  // namespace kavro::interact
