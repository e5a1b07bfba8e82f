/*
 * Finds the map element under a position, and tells which part of a highlighted element a press
 * takes hold of. FindElementAt opens cursors of its own, fills one Search and walks the layers by
 * number; Search picks candidates by box from the spatial indexes, then measures them against
 * coordinates read from the rows. A test that succeeds stores its find in `result` and returns
 * true, which ends the walk. Stepping on from a previous element relies on candidates coming in
 * the same order on the next call, hence the sorting. The two Grab functions use no index and read
 * one object's rows directly.
 */
#include "map/interact/hittest.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/spatialindex.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"

using kavro::db::Table;
using kavro::store::MapIndexEntry;
using kavro::store::MapIndexKind;

namespace kavro::interact {

// ---------------------------------------------------------------- geometry

std::optional<double> SegmentDistance(const MapPoint& A, const MapPoint& B, const MapPoint& C) {
    // Both ends are taken relative to C. With A (0,0), B (10,0), C (3,4) the products with the
    // edge are -30 and 70, so the foot lies inside, and |-40| / 10 gives 4. An edge of no length
    // makes both products 0 and leaves before the division.
    const double ax = A.X - C.X, ay = A.Y - C.Y, bx = B.X - C.X, by = B.Y - C.Y;
    const double ex = bx - ax, ey = by - ay;
    if (!(ax * ex + ay * ey < 0 && bx * ex + by * ey > 0)) return std::nullopt;
    return std::fabs(bx * ay - ax * by) / std::hypot(ex, ey);
}

bool CrossesRay(const MapPoint& A, const MapPoint& B, const MapPoint& C) {
    const double ax = A.X - C.X, ay = A.Y - C.Y, bx = B.X - C.X, by = B.Y - C.Y;
    // The ray runs along the diagonal on which X and Y grow alike, so x - y tells on which side of
    // it an end lies.
    const double ua = ax - ay, ub = bx - by;
    // Keeps crossings on the growing side of C: for C at the origin, (2,0)-(0,2) gives -4 * -4 =
    // 16 and goes on, while (-2,0)-(0,-2) gives -4 * 4 = -16 and is refused. Swapping A and B
    // changes both signs, so the direction of an edge does not matter.
    if (!((bx * ay - ax * by) * (ub - ua) > 0)) return false;
    // An end exactly on the diagonal counts when the other end has a positive offset. An outline
    // passing through such a vertex is thus counted once, and one that merely touches there twice
    // or not at all, which keeps the even-odd tests right.
    const double p = ua * ub;
    return p < 0 || (p == 0 && ua + ub > 0);
}

double DistanceToArc(const MapPoint& p1, const MapPoint& p2, const MapPoint& p3, const MapPoint& c) {
    const double x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y, x3 = p3.X, y3 = p3.Y;
    // D is zero when the three points are collinear; there is then no centre to divide out.
    // Otherwise (mx, my) is the centre, and the result is the gap between the radius and c's
    // distance from it: 2 for a unit circle and c 3 from its centre. The whole circle is measured,
    // not just the stretch from p1 to p3.
    const double D = 2 * ((x1 - x2) * y3 + (x2 - x3) * y1 + (x3 - x1) * y2);
    if (D == 0) return SegmentDistance(p1, p2, c).value_or(1e20);
    const double q1 = x1 * x1 + y1 * y1, q2 = x2 * x2 + y2 * y2, q3 = x3 * x3 + y3 * y3;
    const double mx = ((y2 - y1) * q3 + (y3 - y2) * q1 + (y1 - y3) * q2) / D;
    const double my = ((x1 - x2) * q3 + (x2 - x3) * q1 + (x3 - x1) * q2) / D;
    return std::fabs(std::hypot(mx - x3, my - y3) - std::hypot(mx - c.X, my - c.Y));
}

double TextBlockHeight(std::string_view text, double lineHeight) {
    double c = 1;
    // Written as i + 2 < size because size() - 2 would wrap for texts shorter than two characters.
    // "ab\r\ncd" gives 2.5 line heights, while the closing break of "ab\r\n" adds nothing.
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '\r') c += 1.5;
    return lineHeight * c;
}

void RotateAboutPoint(double& x, double& y, double cx, double cy, double angle) {
    // The offsets are saved first: x is overwritten before y is computed, and y still needs the
    // old one.
    const double dx = x - cx, dy = y - cy;
    x = cx + std::cos(angle) * dx - std::sin(angle) * dy;
    y = cy + std::cos(angle) * dy + std::sin(angle) * dx;
}

void UseSymbolLibrary(HitOptions& o, const SymbolLibrary* library, int scaleClass, tkodk* codes) {
    const SymbolLibrary& lib = library ? *library : SymbolLibraryOf(scaleClass);
    // Starting from 0 keeps negative sizes, those of symbols turning with the map, out of the
    // maximum.
    o.MaxSymbolSize = 0;
    for (int s = 1; s <= SymbolCount; ++s)
        if (const SymbolIndexEntry* e = lib.Entry(s); e && e->First != 0) o.MaxSymbolSize = std::max(o.MaxSymbolSize, e->Size);
    // The function keeps a reference to the library and the bare `codes` pointer, so both must
    // outlive the options. A code without a symbol, or with an entry whose First is 0, has size 0.
    o.SymbolSize = [&lib, codes](std::int32_t code) {
        const std::int32_t s = SymbolOfCode(codes, code);
        const SymbolIndexEntry* e = s > 0 ? lib.Entry(s) : nullptr;
        return e && e->First != 0 ? e->Size : 0.0;
    };
}

std::vector<const MapIndexEntry*> PointsNear(const kavro::store::MapIndex& points, const HitOptions& o,
                                             const MapPoint& c, std::int32_t layer) {
    // At scale 500 the band is 10 m to either side.
    const double band = o.MapScale / 50;
    // Beyond this in Y no point can be caught; the band in X is the query's.
    const double reach = std::max({band, o.Tolerance, o.MaxSymbolSize * o.MapScale / 1000});
    std::vector<const MapIndexEntry*> found;
    points.Search(c.X - band, c.Y - reach, c.X + band, c.Y + reach, found);
    std::erase_if(found, [&](const MapIndexEntry* e) {
        if (e->Layer != layer) return true;
        const double x = e->MinX, y = e->MinY;
        // Position is compared as an (X, Y) pair, X first: Y is looked at here just for points
        // exactly on the edge of the band. Inside it, Y is limited by `reach` alone, so with a
        // tolerance of 15 m and a band of 10 m a point 12 m off in Y stays.
        const bool fromLow = x > c.X - band || (x == c.X - band && y >= c.Y - band);
        const bool toHigh = x < c.X + band || (x == c.X + band && y <= c.Y + band);
        return !(fromLow && toHigh);
    });
    // RowId settles equal positions, so that points on top of each other keep their order between
    // calls and can be stepped through.
    std::sort(found.begin(), found.end(), [](const MapIndexEntry* a, const MapIndexEntry* b) {
        if (a->MinX != b->MinX) return a->MinX < b->MinX;
        if (a->MinY != b->MinY) return a->MinY < b->MinY;
        return a->RowId < b->RowId;
    });
    return found;
}

bool CatchesPoint(const MapIndexEntry& e, const HitOptions& o, const MapPoint& c) {
    // ReadPoint uses 1e20 for a blank coordinate; such a position, or a NaN, is refused before it
    // enters a distance.
    if (!(std::fabs(e.MinX) < 1e20 && std::fabs(e.MinY) < 1e20)) return false;
    const double tol = o.Tolerance;
    double d = std::hypot(e.MinX - c.X, e.MinY - c.Y);
    const double s = o.SymbolSize ? o.SymbolSize(e.Code) : 0;
    // Shrinking d stands in for widening the tolerance to the symbol's size on the ground. With
    // tolerance 0.5 m, scale 500 and a 4 mm symbol (2 m), a point 1.5 m away becomes 1.5 * 500 /
    // 2000 = 0.375 and is caught.
    if (s > 0 && tol * 1000 < s * o.MapScale) d = d * tol * 1000 / (s * o.MapScale);
    return d < tol;
}

namespace {

// A complete order down to RowId: passOver needs overlapping elements to come in the same order on
// each call.
bool boxOrder(const MapIndexEntry* a, const MapIndexEntry* b) {
    if (a->MaxX != b->MaxX) return a->MaxX < b->MaxX;
    if (a->MaxY != b->MaxY) return a->MaxY < b->MaxY;
    if (a->MinX != b->MinX) return a->MinX < b->MinX;
    if (a->MinY != b->MinY) return a->MinY < b->MinY;
    return a->RowId < b->RowId;
}

bool insideRing(const std::vector<MapPoint>& ring, const MapPoint& c) {
    bool inside = false;
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (CrossesRay(ring[i], ring[(i + 1) % ring.size()], c)) inside = !inside;
    return inside;
}

// State of one search. It is filled by position in FindElementAt, so a new or moved field must be
// matched in that initialiser.
struct Search {
    Ttabele& t;
    const HitOptions& o;
    MapPoint c;
    HitElement previous;
    // Lowered to the distance of the best find so far within a kind. A find ends the search when
    // its kind is done, so later kinds and layers still start from the full tolerance.
    double tol;
    bool met;  // the previous element was met (or there is none)
    bool sharedSegmentsDone = false;
    HitResult result;

    Table l, dp, cz, n;
    std::shared_ptr<const kavro::store::MapIndex> objects, texts, points, segments;
    std::unordered_map<std::int64_t, std::vector<const MapIndexEntry*>> objectLists;
    bool objectsRead = false;

    static std::int64_t key(std::int32_t layer, char letter) {
        return (static_cast<std::int64_t>(layer) << 8) | static_cast<unsigned char>(letter);
    }

    // Whether a continuation walk passes over this element.
    bool passOver(char kind, std::int64_t id) {
        // The previous element itself is passed over too; testing resumes with the candidate after
        // it. Since this changes `met`, call it once per candidate, in sorted order.
        if (met) return false;
        if (Lower(previous.Kind) == kind && previous.Id == id) met = true;
        return true;
    }

    bool hit(char kind, std::int64_t id, std::int32_t layer) {
        result.Element = {static_cast<std::int32_t>(id), kind, layer};
        return true;
    }

    bool pointsOf(std::int32_t layer) {
        if (!points) points = kavro::store::GetMapIndex(t, MapIndexKind::Points);
        // The first point caught in that order wins, not the nearest one.
        for (const MapIndexEntry* e : PointsNear(*points, o, c, layer)) {
            if (passOver('p', e->RowId)) continue;
            if (CatchesPoint(*e, o, c)) return hit('p', e->RowId, layer);
        }
        return false;
    }

    const std::vector<const MapIndexEntry*>& objectsOf(std::int32_t layer, char letter) {
        // One query about c serves the whole walk: its finds are split by layer and lower-case
        // letter, then sorted, and later layers just look up their list. It runs before any find
        // has lowered tol, so the window has the full width.
        if (!objectsRead) {
            objectsRead = true;
            objects = kavro::store::GetMapIndex(t, MapIndexKind::Objects);
            std::vector<const MapIndexEntry*> found;
            objects->Search(c.X - tol, c.Y - tol, c.X + tol, c.Y + tol, found);
            for (const MapIndexEntry* e : found) objectLists[key(e->Layer, Lower(e->Letter))].push_back(e);
            for (auto& [k, list] : objectLists) std::sort(list.begin(), list.end(), boxOrder);
        }
        static const std::vector<const MapIndexEntry*> none;
        auto it = objectLists.find(key(layer, letter));
        return it == objectLists.end() ? none : it->second;
    }

    bool boxWithTolerance(const MapIndexEntry& e) const {
        return e.MaxX > c.X - tol && e.MaxY > c.Y - tol && e.MinX < c.X + tol && e.MinY < c.Y + tol;
    }
    bool boxContains(const MapIndexEntry& e) const {
        return e.MaxX > c.X && e.MaxY > c.Y && e.MinX < c.X && e.MinY < c.Y;
    }

    std::optional<double> distanceTo(const MapIndexEntry& e, char kind) {
        std::vector<MapPoint> v;
        bool closed = false;
        std::optional<double> best;
        auto take = [&](std::optional<double> d) {
            if (d && (!best || *d < *best)) best = d;
        };
        switch (kind) {
        case 'h': case 'b':
            if (!ReadChain(l, e.Id, v)) return std::nullopt;
            // For curves the distance is to the nearest stored point, not to the line drawn
            // between them.
            for (const MapPoint& p : v) take(std::hypot(p.X - c.X, p.Y - c.Y));
            return best;
        case 'o':
            if (!ReadChain(l, e.Id, v, &closed)) return std::nullopt;
            // The chain does not repeat its first point, so the closing side has to be added.
            if (closed && v.size() > 1) v.push_back(v.front());
            for (std::size_t i = 0; i + 1 < v.size(); ++i) take(SegmentDistance(v[i], v[i + 1], c));
            return best;
        case 's':
            if (!ReadChain(l, e.Id, v) || v.size() < 4) return std::nullopt;
            // Letter 'S' marks a leader whose middle points turn with the view about its first
            // point, unless texts turn with the map. The last point stays where it is, so the
            // second segment changes both length and direction.
            if (!o.RotateAllTexts && o.ViewRotation != 0 && e.Letter == 'S')
                for (int i = 1; i <= 2; ++i) RotateAboutPoint(v[i].X, v[i].Y, v[0].X, v[0].Y, o.ViewRotation);
            take(SegmentDistance(v[1], v[2], c));
            take(SegmentDistance(v[2], v[3], c));
            return best;
        case 'w': {
            if (!l.findRowId(e.Id)) return std::nullopt;
            const int next = l.fieldIndex("Next"), x = l.fieldIndex("x"), y = l.fieldIndex("y");
            // Rows are taken in pairs, each a segment by itself: four rows give 1-2 and 3-4, with
            // nothing between 2 and 3. A row left without a partner is ignored.
            for (int guard = 0; guard < kChainLimit; ++guard) {
                const MapPoint a{l.field(x).asFloat(), l.field(y).asFloat()};
                if (l.field(next).asInteger() == 0) break;
                l.next();
                if (l.eof()) break;
                const MapPoint b{l.field(x).asFloat(), l.field(y).asFloat()};
                take(SegmentDistance(a, b, c));
                if (l.field(next).asInteger() == 0) break;
                l.next();
                if (l.eof()) break;
            }
            return best;
        }
        case 'l':
            // The line is a diagonal of its box, and Id merely tells which: nonzero from the
            // minimum corner to the maximum one, zero the other way across.
            if (e.Id != 0) return SegmentDistance({e.MaxX, e.MaxY}, {e.MinX, e.MinY}, c);
            return SegmentDistance({e.MaxX, e.MinY}, {e.MinX, e.MaxY}, c);
        case 'e': {
            // The circle is taken from its box, the radius from the X extent: for a box from 0 to
            // 10 both ways and c at (5, 12), |5 - 7| = 2.
            const double r = (e.MaxX - e.MinX) / 2;
            return std::fabs(r - std::hypot((e.MaxX + e.MinX) / 2 - c.X, (e.MaxY + e.MinY) / 2 - c.Y));
        }
        case 'a':
            if (!ReadChain(l, e.Id, v) || v.size() < 3) return std::nullopt;
            return DistanceToArc(v[0], v[1], v[2], c);
        default:
            return std::nullopt;
        }
    }

    bool objectsOfLayer(std::int32_t layer) {
        // The order is the priority: with a tolerance of 0.5, an 'h' at 0.4 wins over an 'o' at
        // 0.1. Within one kind the nearest wins, and on equal distance the earlier in the list.
        for (char kind : {'h', 'b', 'o', 's', 'w', 'l', 'e', 'a'}) {
            bool found = false;
            for (const MapIndexEntry* e : objectsOf(layer, kind)) {
                if (!boxWithTolerance(*e)) continue;
                const std::optional<double> d = distanceTo(*e, kind);
                if (d && *d < tol) {
                    tol = *d;
                    found = hit(kind, e->RowId, layer);
                }
            }
            if (found) return true;
        }
        std::vector<MapPoint> v;
        // Areas come last, so that a line drawn over one can still be hit. The object's RowId is
        // reported; Id is the start of its point chain.
        for (const MapIndexEntry* e : objectsOf(layer, 'z')) {
            if (!boxContains(*e)) continue;
            if (passOver('z', e->RowId)) continue;
            if (ReadChain(l, e->Id, v) && insideRing(v, c)) return hit('z', e->RowId, layer);
        }
        return false;
    }

    bool parcelLayer(std::int32_t layer, char k) {
        if (!segments) segments = kavro::store::GetMapIndex(t, MapIndexKind::Segments);
        std::vector<const MapIndexEntry*> found;
        segments->Search(c.X - tol, c.Y - tol, c.X + tol, c.Y + tol, found);
        std::sort(found.begin(), found.end(),
                  [](const MapIndexEntry* a, const MapIndexEntry* b) { return a->RowId < b->RowId; });
        // Segments of type 'w' are tested in the first parcel layer reached and reported with that
        // layer; later ones look just at segments of their own letter.
        const bool shared = !sharedSegmentsDone;
        sharedSegmentsDone = true;
        bool hitSegment = false;
        const int x1 = cz.fieldIndex("x1"), y1 = cz.fieldIndex("y1"), x2 = cz.fieldIndex("x2"), y2 = cz.fieldIndex("y2");
        for (const MapIndexEntry* e : found) {
            const char typ = Lower(e->Letter);
            if (!(typ == k || (typ == 'w' && shared))) continue;
            if (!cz.findRowId(e->RowId)) continue;
            // The ends are read from the row because a box does not tell which of its diagonals
            // the segment follows.
            const std::optional<double> d = SegmentDistance({cz.field(x1).asFloat(), cz.field(y1).asFloat()},
                                                            {cz.field(x2).asFloat(), cz.field(y2).asFloat()}, c);
            if (d && *d < tol) {
                tol = *d;
                hitSegment = hit('c', e->RowId, layer);
            }
        }
        if (hitSegment) return true;
        for (const MapIndexEntry* e : objectsOf(layer, k)) {
            if (!boxWithTolerance(*e)) continue;
            if (passOver(k, e->RowId)) continue;
            bool inside = false;
            // The even-odd count needs neither order nor direction, so the segments are used as
            // read, without building a ring.
            for (const BoundarySegment& s : ReadBoundary(dp, cz, e->Id))
                if (CrossesRay({s.X1, s.Y1}, {s.X2, s.Y2}, c)) inside = !inside;
            if (inside) return hit(k, e->RowId, layer);
        }
        return false;
    }

    bool textsOf(std::int32_t layer) {
        if (!texts) texts = kavro::store::GetMapIndex(t, MapIndexKind::Texts);
        std::vector<const MapIndexEntry*> found;
        texts->Search(c.X, c.Y, c.X, c.Y, found);
        std::erase_if(found, [&](const MapIndexEntry* e) { return e->Layer != layer; });
        std::sort(found.begin(), found.end(), boxOrder);
        for (const MapIndexEntry* e : found) {
            if (passOver('n', e->RowId)) continue;
            if (!boxContains(*e)) continue;
            TextRow row;
            if (!ReadText(n, e->RowId, row)) continue;
            const double dx = c.X - row.X, dy = c.Y - row.Y;
            // Kat is in tenths of a degree: 450 is 45 degrees. A negative Kat leaves out the
            // view's rotation.
            double a = row.Kat * 3.14159265358979323846 / 1800;
            if (!(row.Kat < 0 || o.RotateAllTexts)) a -= o.ViewRotation;
            // u runs down the text block and v along its lines, from the corner (X, Y). At angle 0
            // a press 1 m south and 3 m east of it gives u = 1, v = 3.
            const double u = -dx * std::cos(a) + dy * std::sin(a), v = dx * std::sin(a) + dy * std::cos(a);
            const bool rtf = row.Font.size() > 1 && row.Font.substr(0, row.Font.size() - 1) == "@RTF";
            double h = 0, w = 0;
            if (rtf) {
                h = row.W * o.MapScale / 1000;
                w = row.D * o.MapScale / 1000;
            } else {
                h = TextBlockHeight(row.Napis, row.W * o.MapScale / 1000);
                // Half the box's extent serves as the block's diagonal, and the width follows by
                // Pythagoras: a box 10 m across and a height of 3 m give sqrt(25 - 9) = 4 m.
                const double half = (row.MaxX - row.MinX) / 2, q = half * half - h * h;
                w = q > 0 ? std::sqrt(q) : 0;
            }
            if (u >= 0 && u <= h && v >= 0 && v <= w) {
                result.Text = row;
                return hit('n', e->RowId, layer);
            }
        }
        return false;
    }
};

}  // namespace

HitResult FindElementAt(Ttabele& t, double x, double y, const HitElement& previous, const HitOptions& o) {
    HitResult none;
    if (!t.HasMapTables() || !t.O.isOpen()) return none;
    Search s{t, o, {x, y}, previous, o.Tolerance, previous.Id < 1, false, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, false};
    s.l = t.L.openAnother();
    s.l.setIndex("");
    if (t.DP.isOpen()) s.dp = t.DP.openAnother(), s.dp.setIndex("");
    if (t.CZ.isOpen()) s.cz = t.CZ.openAnother(), s.cz.setIndex("");
    if (t.N.isOpen()) s.n = t.N.openAnother(), s.n.setIndex("");
    // Going on from a previous element starts in its own layer, as more may lie beneath it there.
    const std::int32_t firstLayer = previous.Id >= 1 ? previous.Layer : 1;
    std::int32_t last = 0;
    for (const LayerInfo& layer : ReadLayers(t)) {
        if (!(layer.Selectable && layer.Visible) || layer.Nr < firstLayer) continue;
        last = layer.Nr;
        if (t.Points.isOpen() && s.pointsOf(layer.Nr)) return s.result;
        const bool parcels = layer.Kind == 'd' || layer.Kind == 'u';
        if (parcels ? (s.cz.isOpen() && s.parcelLayer(layer.Nr, layer.Kind)) : s.objectsOfLayer(layer.Nr))
            return s.result;
        if (s.n.isOpen() && s.textsOf(layer.Nr)) return s.result;
    }
    none.Element.Layer = last;
    return none;
}

}  // namespace kavro::interact

namespace kavro::interact {

namespace {

// A layer number without a row counts as not editable.
bool editableLayer(Ttabele& t, std::int32_t nr) {
    const std::vector<LayerInfo> layers = ReadLayers(t);
    const LayerInfo* l = FindLayer(layers, nr);
    return l && l->Visible && l->Selectable && l->Editable;
}

}  // namespace

GrabResult GrabObjectPart(Ttabele& t, std::int32_t idO, double x, double y, double tolerance) {
    GrabResult g;
    g.X = x, g.Y = y;
    if (!t.HasMapTables()) return g;
    Table o = t.O.openAnother();
    ObjectRow row;
    if (!ReadObject(o, idO, row) || !editableLayer(t, row.Layer)) return g;
    const char kind = Lower(row.Typ);
    if (kind != 'o' && kind != 'z' && kind != 'b' && kind != 'h') return g;
    Table l = t.L.openAnother();
    l.setIndex("");
    if (!l.findRowId(row.Id)) return g;
    const int next = l.fieldIndex("Next"), lx = l.fieldIndex("x"), ly = l.fieldIndex("y");
    std::vector<std::pair<MapPoint, std::int64_t>> v;
    v.push_back({{l.field(lx).asFloat(), l.field(ly).asFloat()}, l.rowId()});
    std::int64_t n = l.field(next).asInteger();
    // The same walk as ReadChain, but keeping row ids, which PartId needs.
    while (n != 0 && n != row.Id && static_cast<int>(v.size()) < kChainLimit) {
        l.next();
        if (l.eof()) break;
        v.push_back({{l.field(lx).asFloat(), l.field(ly).asFloat()}, l.rowId()});
        n = l.field(next).asInteger();
    }
    const bool closed = kind == 'z' || n == row.Id;
    const MapPoint c{x, y};
    // v holds at least the first row, so the subtraction cannot wrap.
    const std::size_t sides = closed ? v.size() : v.size() - 1;
    bool inside = false;
    double best = tolerance;
    for (std::size_t i = 0; i < sides && v.size() > 1; ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % v.size()];
        if (kind == 'z' && CrossesRay(a.first, b.first, c)) inside = !inside;
        const std::optional<double> d = SegmentDistance(a.first, b.first, c);
        if (d && *d < best) {
            best = *d;
            g.Part = 'l';
            // In a closed chain of rows 7, 8, 9 the last side runs from 9 back to 7 and is
            // reported as 7.
            g.PartId = b.second;
        }
    }
    // Starting over from the full tolerance lets a vertex win over a closer side: with 0.5, a
    // vertex at 0.4 replaces a side at 0.1.
    best = tolerance;
    for (const auto& p : v) {
        const double d = std::hypot(p.first.X - x, p.first.Y - y);
        if (d < best) {
            best = d;
            g.Part = 'p';
            g.PartId = p.second;
        }
    }
    g.OnElement = g.Part != 0 || inside;
    return g;
}

GrabResult GrabParcelPart(Ttabele& t, std::int32_t idO, double x, double y, double tolerance) {
    GrabResult g;
    g.X = x, g.Y = y;
    if (!t.HasMapTables() || !t.DP.isOpen() || !t.CZ.isOpen()) return g;
    Table o = t.O.openAnother();
    ObjectRow row;
    if (!ReadObject(o, idO, row) || !editableLayer(t, row.Layer)) return g;
    Table dp = t.DP.openAnother(), cz = t.CZ.openAnother();
    dp.setIndex("");
    cz.setIndex("");
    // The object's letter is not checked here: Id is taken as a dp row, so idO must belong to a
    // 'd' or 'u' object.
    const std::vector<BoundarySegment> segments = ReadBoundary(dp, cz, row.Id);
    const MapPoint c{x, y};
    bool inside = false;
    double best = tolerance;
    for (const BoundarySegment& s : segments) {
        if (CrossesRay({s.X1, s.Y1}, {s.X2, s.Y2}, c)) inside = !inside;
        const std::optional<double> d = SegmentDistance({s.X1, s.Y1}, {s.X2, s.Y2}, c);
        if (d && *d < best) {
            best = *d;
            g.Part = 'c';
            g.PartId = s.Id;
            g.X = s.X1, g.Y = s.Y1;
        }
    }
    best = tolerance;
    // An end shared by two segments is equally far in both; the strict comparison keeps the one
    // read first. A find here also replaces the X and Y left by the segment pass.
    for (const BoundarySegment& s : segments)
        for (int end = 0; end < 2; ++end) {
            const double ex = end ? s.X2 : s.X1, ey = end ? s.Y2 : s.Y1;
            const double d = std::hypot(ex - x, ey - y);
            if (d < best) {
                best = d;
                g.Part = 'w';
                g.PartId = end ? s.P2 : s.P1;
                g.X = ex, g.Y = ey;
            }
        }
    g.OnElement = g.Part != 0 || inside;
    return g;
}

}  // namespace kavro::interact
