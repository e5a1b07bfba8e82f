/*
 * Wraps a GEOS context to build polygons from point rings, test and combine them, and turn the
 * results back into contours. Input goes in through polygon(), apply() combines two geometries,
 * and contours() or holeFreeShells() reads the outcome. Once the handle is constructed, a failed
 * GEOS call shows as a null geometry, an empty optional, a zero area or an empty list, while
 * onError() keeps the message.
 */
#include "core/edits/geoshandle.h"

#include <cmath>
#include <new>

namespace kavro::edits::detail {

GeosHandle::GeosHandle() : h_(GEOS_init_r()) {
    if (!h_) throw std::bad_alloc();
    // GEOS keeps this pointer for its callbacks, so the object must stay at the same address as
    // long as the context lives.
    GEOSContext_setErrorMessageHandler_r(h_, &GeosHandle::onError, this);
    GEOSContext_setNoticeMessageHandler_r(h_, nullptr, nullptr);
}

GeosHandle::~GeosHandle() { GEOS_finish_r(h_); }

void GeosHandle::onError(const char* message, void* self) {
    // The latest message replaces the one before it; a later call that succeeds does not clear it.
    static_cast<GeosHandle*>(self)->error_ = message ? message : "";
}

// Takes the ring open or closed and drops points that repeat their neighbour. For example (0,0)
// (0,0) (4,0) (4,3) (0,0) shrinks to three points and is then closed again, giving GEOS four. A
// coordinate that is not finite, or fewer than three points left, gives a null geometry.
GeosHandle::Geometry GeosHandle::polygon(std::span<const PlanePoint> ring) const {
    std::vector<PlanePoint> p;
    p.reserve(ring.size() + 1);
    for (const PlanePoint& q : ring) {
        if (!std::isfinite(q.X) || !std::isfinite(q.Y)) return adopt(nullptr);
        if (!p.empty() && p.back().X == q.X && p.back().Y == q.Y) continue;
        p.push_back(q);
    }
    while (p.size() > 1 && p.front().X == p.back().X && p.front().Y == p.back().Y) p.pop_back();
    if (p.size() < 3) return adopt(nullptr);
    // GEOS accepts a linear ring only when its last point equals its first.
    p.push_back(p.front());
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(p.size()), 2);
    if (!seq) return adopt(nullptr);
    for (std::size_t i = 0; i < p.size(); ++i) GEOSCoordSeq_setXY_r(h_, seq, static_cast<unsigned>(i), p[i].X, p[i].Y);
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(h_, seq);  // takes seq
    if (!shell) return adopt(nullptr);
    return adopt(GEOSGeom_createPolygon_r(h_, shell, nullptr, 0));  // takes shell
}

GeosHandle::Geometry GeosHandle::emptyPolygon() const { return adopt(GEOSGeom_createEmptyPolygon_r(h_)); }

bool GeosHandle::isValid(const GEOSGeometry* g) const {
    // GEOSisValid_r answers 2 when it fails, so the result is compared with 1 and not used as a
    // truth value.
    if (!g || GEOSisValid_r(h_, g) != 1) return false;
    double a = 0;
    // An empty geometry passes. Any other needs a positive, finite area, which rules out points
    // and lines.
    return GEOSisEmpty_r(h_, g) == 1 || (GEOSArea_r(h_, g, &a) == 1 && a > 0 && std::isfinite(a));
}

// A failure and a true zero area both return 0.
double GeosHandle::area(const GEOSGeometry* g) const {
    double a = 0;
    if (!g || GEOSArea_r(h_, g, &a) != 1 || !std::isfinite(a)) return 0;
    return a;
}

GeosHandle::Geometry GeosHandle::apply(Operation op, const GEOSGeometry* a, const GEOSGeometry* b) const {
    if (!a || !b) return adopt(nullptr);
    switch (op) {
    case Operation::Intersection: return adopt(GEOSIntersection_r(h_, a, b));
    case Operation::Difference: return adopt(GEOSDifference_r(h_, a, b));
    case Operation::SymDifference: return adopt(GEOSSymDifference_r(h_, a, b));
    case Operation::Union: return adopt(GEOSUnion_r(h_, a, b));
    }
    return adopt(nullptr);
}

std::optional<double> GeosHandle::overlapArea(const GEOSGeometry* a, const GEOSGeometry* b) const {
    const Geometry common = apply(Operation::Intersection, a, b);
    // No value means that the intersection failed; shapes that merely touch, or lie apart, give 0.
    if (!common) return std::nullopt;
    return area(common.get());
}

namespace {

void addRing(GEOSContextHandle_t h, const GEOSGeometry* ring, bool hole, std::vector<Contour>& out) {
    const GEOSCoordSequence* seq = ring ? GEOSGeom_getCoordSeq_r(h, ring) : nullptr;
    unsigned n = 0;
    // A closed ring has at least four coordinates, the last repeating the first. The loop below
    // leaves that repeat out, so a triangle with four coordinates becomes three points.
    if (!seq || GEOSCoordSeq_getSize_r(h, seq, &n) != 1 || n < 4) return;
    Contour c;
    c.Hole = hole;
    c.Points.reserve(n - 1);
    for (unsigned i = 0; i + 1 < n; ++i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(h, seq, i, &x, &y);
        c.Points.push_back({x, y});
    }
    out.push_back(std::move(c));
}

// Descends through multipolygons and collections. Each shell is followed by its own holes, and
// points or lines found among the parts are left out.
void addParts(GEOSContextHandle_t h, const GEOSGeometry* g, std::vector<Contour>& out) {
    const int type = GEOSGeomTypeId_r(h, g);
    if (type == GEOS_POLYGON) {
        if (GEOSisEmpty_r(h, g) == 1) return;
        addRing(h, GEOSGetExteriorRing_r(h, g), false, out);
        const int holes = GEOSGetNumInteriorRings_r(h, g);
        for (int i = 0; i < holes; ++i) addRing(h, GEOSGetInteriorRingN_r(h, g, i), true, out);
        return;
    }
    if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int n = GEOSGetNumGeometries_r(h, g);
        for (int i = 0; i < n; ++i) addParts(h, GEOSGetGeometryN_r(h, g, i), out);
    }
}

}  // namespace

std::vector<Contour> GeosHandle::contours(const GEOSGeometry* g) const {
    std::vector<Contour> out;
    if (g) addParts(h_, g, out);
    return out;
}

// Cuts polygons with holes along horizontal lines until no piece has a hole. A square from 0 to 10
// with a hole from 4 to 6, cut at y = 5, gives a lower and an upper piece, each with a notch where
// the hole was. A piece with more holes goes back to the work list and is cut again. Any failure
// returns an empty list, never part of the result.
std::vector<Contour> GeosHandle::holeFreeShells(const GEOSGeometry* g) const {
    std::vector<Contour> out;
    if (!g) return out;
    std::vector<Geometry> work;
    auto pushParts = [&](const GEOSGeometry* part) {
        std::vector<const GEOSGeometry*> stack{part};
        while (!stack.empty()) {
            const GEOSGeometry* q = stack.back();
            stack.pop_back();
            const int type = GEOSGeomTypeId_r(h_, q);
            if (type == GEOS_POLYGON) {
                // Parts belong to the geometry they are read from, which may be freed before the
                // piece is worked on, so each is cloned.
                if (GEOSisEmpty_r(h_, q) != 1) work.push_back(adopt(GEOSGeom_clone_r(h_, q)));
            } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
                const int n = GEOSGetNumGeometries_r(h_, q);
                for (int i = 0; i < n; ++i) stack.push_back(GEOSGetGeometryN_r(h_, q, i));
            }
        }
    };
    pushParts(g);
    while (!work.empty()) {
        // Moved out before pushParts() runs, because adding to `work` may move its elements.
        Geometry p = std::move(work.back());
        work.pop_back();
        if (!p) {
            out.clear();
            return out;
        }
        if (GEOSGetNumInteriorRings_r(h_, p.get()) == 0) {
            addRing(h_, GEOSGetExteriorRing_r(h_, p.get()), false, out);
            continue;
        }
        // A point strictly inside the first hole picks the cutting line.
        const GEOSGeometry* ring = GEOSGetInteriorRingN_r(h_, p.get(), 0);
        // The new polygon takes over its shell, while this ring still belongs to `p`, hence the
        // clone.
        Geometry hole = adopt(ring ? GEOSGeom_createPolygon_r(h_, GEOSGeom_clone_r(h_, ring), nullptr, 0) : nullptr);
        Geometry inside = adopt(hole ? GEOSPointOnSurface_r(h_, hole.get()) : nullptr);
        double cut = 0, xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        if (!inside || GEOSGeomGetY_r(h_, inside.get(), &cut) != 1 || GEOSGeom_getXMin_r(h_, p.get(), &xmin) != 1 ||
            GEOSGeom_getYMin_r(h_, p.get(), &ymin) != 1 || GEOSGeom_getXMax_r(h_, p.get(), &xmax) != 1 ||
            GEOSGeom_getYMax_r(h_, p.get(), &ymax) != 1) {
            out.clear();
            return out;
        }
        // The margins push the boxes past the polygon on the other three sides, so that the cut
        // alone divides it. With x and y from 0 to 10 both margins are 11, and the lower box runs
        // from -11 to 21 in x and from -11 to the cut in y.
        const double mx = 1 + (xmax - xmin), my = 1 + (ymax - ymin);
        for (const auto& [lo, hi] : {std::pair{ymin - my, cut}, std::pair{cut, ymax + my}}) {
            Geometry box = adopt(GEOSGeom_createRectangle_r(h_, xmin - mx, lo, xmax + mx, hi));
            Geometry half = box ? apply(Operation::Intersection, p.get(), box.get()) : adopt(nullptr);
            if (!half) {
                out.clear();
                return out;
            }
            // The half may be several polygons, or hold stray lines; only its polygons that are
            // not empty go back to `work`.
            pushParts(half.get());
        }
    }
    return out;
}

}  // namespace kavro::edits::detail
