/*
 * Builds the route as elements ordered by station and answers two opposite questions: the point at
 * a station, and the station nearest to a point. The constructor walks the computed segments,
 * fills the gaps with straights and ends with a straight that can be extended. Evaluate turns an
 * element and a station into a point with its tangent, and the other methods rest on it. At picks
 * the element by its start station, while Locate picks elements by a distance bound and lets
 * FootOn find the foot. The arrays beside elements_ share its index and are filled once.
 */
#include "compute/route/routeaxis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "compute/route/routegeometry.h"
#include "core/services/geometry/geometry.h"

namespace kavro::route {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double JoinTolerance = 1e-9;

// Angles run from X towards Y, so a growing azimuth is a turn to the right.
double Azimuth(double x0, double y0, double x1, double y1) { return std::atan2(y1 - y0, x1 - x0); }

}  // namespace

const char* KindDescription(int kind) {
    switch (kind) {
    case KindClothoid1:
    case KindClothoid2: return "Klotoida";
    case KindArc: return "Łuk kołowy";
    default: return "Prosta";
    }
}

RouteAxis::RouteAxis(const RouteData& d) {
    const int rows = UsedVertexRows(d);
    // Without a first vertex the axis stays empty; At and Locate then return results marked as not
    // found.
    if (rows < 1 || !(d.vertices[0].point.Y < NoValue)) return;
    const RouteVertex& first = d.vertices[0];
    start_ = StationOf(first.hekt, first.metr);
    PointRecord last = first.point;
    // Searches backwards, since trailing rows may be in use without coordinates.
    for (int r = rows; r >= 1; --r) {
        if (d.vertices[r - 1].point.Y < NoValue) {
            last = d.vertices[r - 1].point;
            break;
        }
    }

    // px, py, ps and prow hold where the axis has got to: the end of the last segment handled, and
    // its vertex row.
    double px = first.point.X, py = first.point.Y, ps = start_;
    std::int32_t prow = 1;
    double endAzimuth = 0;
    bool haveEndAzimuth = false;
    auto straightTo = [&](double x, double y, double s) {
        // Segments that touch within the tolerance get no straight between them, which would have
        // no usable direction.
        if (s - ps > JoinTolerance) {
            Element e;
            e.shape = Shape::Straight;
            e.s0 = ps;
            e.s1 = s;
            e.vertexRow = prow;
            e.ox = px;
            e.oy = py;
            e.az = Azimuth(px, py, x, y);
            elements_.push_back(e);
            endAzimuth = e.az;
            haveEndAzimuth = true;
        }
    };
    for (const RouteSegment& g : d.segments) {
        straightTo(g.startPoint.X, g.startPoint.Y, g.startStation);
        Element e;
        e.s0 = g.startStation;
        e.s1 = g.endStation;
        e.vertexRow = g.vertexRow;
        const double turn = g.turnFlag ? -1 : 1;
        switch (g.segType) {
        case SegmentType::Clothoid1:
            e.shape = Shape::Clothoid1;
            e.ox = g.startPoint.X;
            e.oy = g.startPoint.Y;
            e.az = g.azimuth;
            e.a = g.param;
            e.side = turn;
            break;
        case SegmentType::Clothoid2:
            e.shape = Shape::Clothoid2;
            e.ox = g.endPoint.X;
            e.oy = g.endPoint.Y;
            e.az = g.azimuth;
            e.a = g.param;
            // This clothoid is described backwards, from its tangent point at the end towards the
            // curve. Seen that way a right turn bends left, so the sign changes.
            e.side = -turn;
            break;
        case SegmentType::Arc:
            e.shape = Shape::Arc;
            // For an arc the segment's param and length fields carry the centre's X and Y; the
            // radius has a field of its own.
            e.ox = g.param;
            e.oy = g.length;
            e.a = g.radius;
            e.az = Azimuth(e.ox, e.oy, g.startPoint.X, g.startPoint.Y);
            e.side = turn;
            break;
        }
        // A segment without length or with no positive parameter is left out, as Evaluate divides
        // by a. The position still moves on to its end.
        if (e.s1 - e.s0 > JoinTolerance && e.a > 0) {
            elements_.push_back(e);
            endAzimuth = Evaluate(e, e.s1).azimuth;
            haveEndAzimuth = true;
        }
        px = g.endPoint.X;
        py = g.endPoint.Y;
        ps = g.endStation;
        prow = g.vertexRow;
    }
    const double tail = geometry::Distance(true, px, py, last.X, last.Y, 0, 0);
    end_ = ps + tail;
    // The last straight, extended past the end; without length it keeps the
    // direction the axis arrives in.
    Element e;
    e.shape = Shape::Straight;
    e.s0 = ps;
    e.s1 = end_;
    e.vertexRow = prow;
    e.ox = px;
    e.oy = py;
    e.az = tail > 0 ? Azimuth(px, py, last.X, last.Y) : (haveEndAzimuth ? endAzimuth : 0);
    // An axis ending in a curve gets this straight even with zero length, so that At has something
    // to extend. An axis already ending in a straight extends that one.
    if (tail > 0 || elements_.empty() || elements_.back().shape != Shape::Straight) elements_.push_back(e);
    starts_.reserve(elements_.size());
    for (const Element& x : elements_) {
        starts_.push_back(x.s0);
        // A point of the element is at most half its length along the axis from the middle, so in
        // a straight line it is no farther; Locate relies on this.
        const AxisPoint m = Evaluate(x, (x.s0 + x.s1) / 2);
        middles_.push_back({m.X, m.Y});
        halfLengths_.push_back((x.s1 - x.s0) / 2);
    }
}

AxisPoint RouteAxis::Evaluate(const Element& e, double s) const {
    AxisPoint p;
    p.found = true;
    p.vertexRow = e.vertexRow;
    switch (e.shape) {
    case Shape::Straight: {
        const double l = s - e.s0;
        p.X = e.ox + l * std::cos(e.az);
        p.Y = e.oy + l * std::sin(e.az);
        p.azimuth = e.az;
        p.kind = KindStraight;
        p.dist = l;
        break;
    }
    case Shape::Clothoid1:
    case Shape::Clothoid2: {
        const bool first = e.shape == Shape::Clothoid1;
        // Both clothoids measure l from the tangent point, where the curvature is zero; the second
        // therefore counts back from its end station.
        const double l = first ? s - e.s0 : e.s1 - s;
        const LocalXY q = ClothoidPoint(e.a, l);
        const double c = std::cos(e.az), sn = std::sin(e.az);
        // Right of the direction az is (-sin, cos).
        p.X = e.ox + q.x * c - e.side * q.y * sn;
        p.Y = e.oy + q.x * sn + e.side * q.y * c;
        // The tangent turns by l² / (2 A²): with A = 100 and l = 50 that is 2500 / 20000 = 0.125
        // rad.
        const double tangent = e.az + e.side * l * l / (2 * e.a * e.a);
        // The second clothoid's tangent points against the travel, so half a turn is added. The
        // sum is not brought back into one circle.
        p.azimuth = first ? tangent : tangent + Pi;
        p.kind = first ? KindClothoid1 : KindClothoid2;
        p.dist = l;
        break;
    }
    case Shape::Arc: {
        const double l = s - e.s0;
        // phi is the direction from the centre to the point; the tangent stands at a right angle
        // to it, on the side of the turn.
        const double phi = e.az + e.side * l / e.a;
        p.X = e.ox + e.a * std::cos(phi);
        p.Y = e.oy + e.a * std::sin(phi);
        p.azimuth = phi + e.side * Pi / 2;
        p.kind = KindArc;
        p.dist = l;
        break;
    }
    }
    return p;
}

AxisPoint RouteAxis::At(double s) const {
    if (elements_.empty() || s < start_ - JoinTolerance) return {};
    // Finds the first element starting after s; the one before it holds s. With starts 0, 100 and
    // 150, station 120 gives element 1.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), s + JoinTolerance);
    std::size_t i = it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin()) - 1;
    // At a join a straight ending there keeps the station.
    if (i > 0 && std::fabs(s - elements_[i].s0) <= JoinTolerance && elements_[i - 1].shape == Shape::Straight) --i;
    const Element& e = elements_[i];
    const bool lastOne = i + 1 == elements_.size();
    double within = s;
    // Only a final straight may run past its end; elsewhere the station is held within the
    // element.
    if (!lastOne || e.shape != Shape::Straight) within = std::min(s, e.s1);
    within = std::max(within, e.s0);
    return Evaluate(e, within);
}

AxisPoint RouteAxis::WithOffset(double s, double offset) const {
    AxisPoint p = At(s);
    if (!p.found) return p;
    // Right of travel is (-sin, cos): at azimuth 0 an offset of 3 adds 3 to Y, and a negative one
    // goes left.
    p.X -= offset * std::sin(p.azimuth);
    p.Y += offset * std::cos(p.azimuth);
    return p;
}

// Gives the station of the element's nearest point between lo and hi. The caller must pass lo <=
// hi, both within the element, as std::clamp requires the order.
double RouteAxis::FootOn(const Element& e, double X, double Y, double lo, double hi) const {
    auto clamp = [&](double s) { return std::clamp(s, lo, hi); };
    switch (e.shape) {
    case Shape::Straight:
        return clamp(e.s0 + (X - e.ox) * std::cos(e.az) + (Y - e.oy) * std::sin(e.az));
    case Shape::Arc: {
        const double dx = X - e.ox, dy = Y - e.oy;
        // The centre is equally far from the whole arc and has no direction, so the first station
        // is taken.
        if (dx == 0 && dy == 0) return lo;
        // The angle from the arc's start, counted in the sense of the turn and brought into 0 to 2
        // pi. With radius 100, an angle of 0.5 gives s0 + 50.
        double turn = e.side * (std::atan2(dy, dx) - e.az);
        turn = std::fmod(turn, 2 * Pi);
        if (turn < 0) turn += 2 * Pi;
        const double s = e.s0 + turn * e.a;
        if (s >= lo && s <= hi) return s;
        // Outside the arc: the nearer end.
        const AxisPoint a = Evaluate(e, lo), b = Evaluate(e, hi);
        return std::hypot(a.X - X, a.Y - Y) <= std::hypot(b.X - X, b.Y - Y) ? lo : hi;
    }
    case Shape::Clothoid1:
    case Shape::Clothoid2: break;
    }
    // Clothoids: the best of a few samples, refined by golden section.
    auto dist2 = [&](double s) {
        const AxisPoint p = Evaluate(e, s);
        return (p.X - X) * (p.X - X) + (p.Y - Y) * (p.Y - Y);
    };
    constexpr int Samples = 16;
    const double h = (hi - lo) / Samples;
    int best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (int k = 0; k <= Samples; ++k) {
        const double d = dist2(lo + k * h);
        if (d < bestD) {
            bestD = d;
            best = k;
        }
    }
    // The minimum is sought between the neighbours of the best sample, cut off at the ends of the
    // range.
    double a = std::max(lo, lo + (best - 1) * h), b = std::min(hi, lo + (best + 1) * h);
    // With this ratio one inner point of the old interval falls on an inner point of the new one,
    // so each round needs a single new distance.
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = dist2(c), fd = dist2(d);
    for (int k = 0; k < 80 && b - a > 1e-10; ++k) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - g * (b - a);
            fc = dist2(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + g * (b - a);
            fd = dist2(d);
        }
    }
    double s = (a + b) / 2;
    // The search stops between its bounds and would not hit an end exactly, so the ends are
    // compared too.
    if (dist2(lo) < dist2(s)) s = lo;
    if (dist2(hi) < dist2(s)) s = hi;
    return s;
}

AxisFoot RouteAxis::Locate(double X, double Y, double from, double to) const {
    AxisFoot out;
    if (elements_.empty()) return out;
    if (!IsGiven(from)) from = 0;
    from = std::max(from, start_);
    to = IsGiven(to) ? std::min(to, end_) : end_;
    // Limits that leave no stretch of the axis give the default result, off the route.
    if (to < from) return out;

    // No point of an element lies farther from its middle than half its
    // length: elements whose bound exceeds the best distance so far are
    // passed over, the nearest bound tried first.
    auto bound = [&](std::size_t i) { return std::hypot(middles_[i].X - X, middles_[i].Y - Y) - halfLengths_[i]; };
    double best = std::numeric_limits<double>::max();
    double bestS = from;
    std::size_t bestIndex = 0;
    auto tryElement = [&](std::size_t i) {
        const Element& e = elements_[i];
        const double lo = std::max(e.s0, from), hi = std::min(e.s1, to);
        if (hi < lo) return;
        const double s = FootOn(e, X, Y, lo, hi);
        const AxisPoint p = Evaluate(e, s);
        const double d = std::hypot(p.X - X, p.Y - Y);
        // The small margin keeps the element tried first when two are equally near, as at a join.
        if (d < best - 1e-12) {
            best = d;
            bestS = s;
            bestIndex = i;
        }
    };
    std::size_t first = elements_.size();
    double firstBound = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // Elements outside the wanted stations must not be chosen first, or no starting distance
        // would be found.
        if (std::min(elements_[i].s1, to) < std::max(elements_[i].s0, from)) continue;
        const double b = bound(i);
        if (b < firstBound) {
            firstBound = b;
            first = i;
        }
    }
    if (first == elements_.size()) return out;
    tryElement(first);
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i == first) continue;
        // The same bound in squared form, without a root. With best = 5 and a half length of 50,
        // an element whose middle is more than 55 away is skipped; best shrinks as nearer feet are
        // found.
        const double dx = middles_[i].X - X, dy = middles_[i].Y - Y, reach = best + halfLengths_[i];
        if (dx * dx + dy * dy <= reach * reach) tryElement(i);
    }
    const AxisPoint p = Evaluate(elements_[bestIndex], bestS);
    const double dx = X - p.X, dy = Y - p.Y;
    // The remaining vector is split along and across the tangent; across a true foot the part
    // along is nearly zero.
    const double along = dx * std::cos(p.azimuth) + dy * std::sin(p.azimuth);
    const double across = -dx * std::sin(p.azimuth) + dy * std::cos(p.azimuth);
    out.station = bestS;
    out.distance = best;
    const bool atStart = bestS <= from + JoinTolerance, atEnd = bestS >= to - JoinTolerance;
    // At a limit the foot was cut off, so a part pointing outwards means the point lies beyond it:
    // 0.5 m before the start is off the route, 0.005 m is accepted. The distance is still given,
    // but station and offset stay empty.
    if ((atStart && along < -0.01) || (atEnd && along > 0.01)) {
        out.station = NoValue;
        return out;
    }
    out.onRoute = true;
    out.offset = across;
    return out;
}

}  // namespace kavro::route
