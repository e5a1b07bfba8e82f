/*
 * Computes the strokes that mark slopes and retaining walls on an outline, and stores them as one
 * map object. HachureRing must come first, since the other functions read side i as ring[i] to
 * ring[i + 1] and rely on the closing vertex. hachurePlaces walks the top edge and yields rays,
 * hachureReach measures each ray to the opposite outline, the pattern then clips, splits or drops
 * rays, and hachureFinish turns them into strokes. StoreHachures is the only part that touches the
 * table.
 */
#include "core/edits/slopes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/edits/editcontext.h"
#include "core/services/geometry/geometry.h"
#include "core/store/Ttabele.h"

namespace kavro::edits {
namespace {

// Larger than a real parameter, so std::min replaces it with the first crossing found, and T <
// kNoCrossing tests whether there is an end.
constexpr double kNoCrossing = 1e20;

// A stroke while it is measured: its start, direction, the parameter of its
// end along the direction (kNoCrossing: none found) and its side.
struct HachureRay {
    PlanePoint P;
    PlanePoint D;
    // Counted in lengths of D: a map distance when D is a unit vector, but the wall strokes use a
    // D of length √2.
    double T = kNoCrossing;
    int Side = 0;
    // Set when the end is fixed (pieces of the patterns), not start + T D.
    bool FixedEnd = false;
    PlanePoint End;
};

// Zero for parallel vectors, positive when b lies to the left of a (X to the right, Y up).
double hachureCross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

double hachureLength(const PlanePoint& a, const PlanePoint& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

PlanePoint hachureUnit(const std::vector<PlanePoint>& ring, int side) {
    const PlanePoint& a = ring[static_cast<std::size_t>(side)];
    const PlanePoint& b = ring[static_cast<std::size_t>(side) + 1];
    const double l = hachureLength(a, b);
    // A side without length has no direction; the zero vector avoids a division by zero.
    if (l == 0) return {0, 0};
    return {(b.X - a.X) / l, (b.Y - a.Y) / l};
}

// The nearest crossing (by absolute parameter) of the line P + t D with a
// side other than `own`, both ends of the side included.
double hachureReach(const std::vector<PlanePoint>& ring, const PlanePoint& p, const PlanePoint& d, int own) {
    double best = kNoCrossing;
    const int n = HachureSides(ring);
    for (int i = 0; i < n; ++i) {
        if (i == own) continue;
        const PlanePoint& a = ring[static_cast<std::size_t>(i)];
        const PlanePoint& b = ring[static_cast<std::size_t>(i) + 1];
        const double ex = b.X - a.X, ey = b.Y - a.Y;
        // Zero means that the line runs parallel to the side, or that one of the two vectors has
        // no length; the divisions below need it non-zero.
        const double c = hachureCross(ex, ey, d.X, d.Y);
        if (c == 0) continue;
        // w is twice the vector from the side's midpoint to P, so the line hits the side when |w ×
        // d| is at most |c|. For P (3, 0), d (0, 1) and the side (0, 4)–(10, 4): c is 10, w is
        // (-4, -8), |w × d| is 4, and the distance is 80 * 0.5 / 10 = 4. A crossing behind P
        // counts too, by its absolute distance.
        const double wx = 2 * p.X - a.X - b.X, wy = 2 * p.Y - a.Y - b.Y;
        if (std::fabs(hachureCross(wx, wy, d.X, d.Y)) > std::fabs(c)) continue;
        best = std::min(best, std::fabs(hachureCross(wx, wy, ex, ey)) * 0.5 / std::fabs(c));
    }
    return best;
}

// The places along the top edge: a/2 from the start vertex, then steps of
// `steps[k % size]`, never on the side that begins at the end vertex.
// `direction` turns a side's unit vector into the stroke's direction.
template <class Direction>
std::vector<HachureRay> hachurePlaces(const std::vector<PlanePoint>& ring, int start, int end, double a,
                                      const std::vector<double>& steps, Direction direction) {
    std::vector<HachureRay> out;
    const int n = HachureSides(ring);
    if (n < 3 || start < 0 || start >= n || end < 0 || end >= n) return out;
    int s = start;
    PlanePoint u = hachureUnit(ring, s);
    // r is the length left between the current place and the end of side s. With sides of 10 and a
    // = 4 it runs 8, 4, 0, which are places 2, 6 and 10; the next step gives -4, and adding the
    // next side makes it 6, a place 4 along that side. At r = 0 the place still belongs to the
    // side that ends there.
    double r = hachureLength(ring[static_cast<std::size_t>(s)], ring[static_cast<std::size_t>(s) + 1]) - a / 2;
    bool stopped = false;
    const auto advance = [&] {
        while (r < 0 && !stopped) {
            s = s + 1 == n ? 0 : s + 1;
            if (s == end) stopped = true;
            u = hachureUnit(ring, s);
            r += hachureLength(ring[static_cast<std::size_t>(s)], ring[static_cast<std::size_t>(s) + 1]);
        }
    };
    advance();
    std::size_t k = 0;
    // The cap also ends the walk when the spacing is 0, since r then never shrinks.
    while (!stopped && out.size() < static_cast<std::size_t>(kMaxHachureStrokes)) {
        const PlanePoint& q = ring[static_cast<std::size_t>(s) + 1];
        HachureRay ray;
        ray.P = {q.X - r * u.X, q.Y - r * u.Y};
        ray.D = direction(u);
        ray.Side = s;
        out.push_back(ray);
        r -= steps[k++ % steps.size()];
        advance();
    }
    return out;
}

// Where A.P + alpha A.D meets B.P + beta B.D; false for (nearly) parallel
// lines or a meeting behind either start.
bool hachureMeet(const HachureRay& a, const HachureRay& b, double& alpha, double& beta) {
    // alpha and beta count in lengths of each ray's own D. From (0, 0) along (0, 1) and from (2,
    // 0) along (-1, 1), c is 1 and both come out as 2, the meeting at (0, 2).
    const double c = hachureCross(a.D.X, a.D.Y, b.D.X, b.D.Y);
    if (std::fabs(c) <= 1e-20) return false;
    const double wx = b.P.X - a.P.X, wy = b.P.Y - a.P.Y;
    alpha = hachureCross(wx, wy, b.D.X, b.D.Y) / c;
    beta = hachureCross(wx, wy, a.D.X, a.D.Y) / c;
    return alpha > 0 && beta > 0;
}

HachureStroke hachureFinish(const HachureRay& r) {
    // A fixed end wins over T. A ray that found no crossing becomes a stroke of no length at its
    // start, not one that runs off to 1e20.
    if (r.FixedEnd) return {r.P.X, r.P.Y, r.End.X, r.End.Y};
    if (r.T < kNoCrossing) return {r.P.X, r.P.Y, r.P.X + r.T * r.D.X, r.P.Y + r.T * r.D.Y};
    return {r.P.X, r.P.Y, r.P.X, r.P.Y};
}

bool hachureOnSide(const PlanePoint& a, const PlanePoint& b, const PlanePoint& q) {
    // The way over q is as long as the side itself only when q lies on it. The tolerance is on
    // that extra length, so the sideways play grows with the side: at the middle of a side of 10,
    // a point 0.005 off still counts and one 0.01 off does not.
    return hachureLength(a, q) + hachureLength(q, b) - hachureLength(a, b) < 1.5e-5;
}

// A start outside the outline moves to the nearest crossing of the stroke's
// line with a side; the end stays.
bool hachureMoveStart(const std::vector<PlanePoint>& ring, HachureStroke& s) {
    const PlanePoint start{s.X1, s.Y1};
    if (InsideHachureRing(ring, start)) return false;
    if (s.X1 == s.X2 && s.Y1 == s.Y2) return false;  // no line to follow
    // The far-off start value loses to a real crossing. If none is found, the tests below leave
    // the stroke's start where it was.
    PlanePoint best{1e10, 1e10};
    const int n = HachureSides(ring);
    for (int i = 0; i < n; ++i) {
        const PlanePoint& a = ring[static_cast<std::size_t>(i)];
        const PlanePoint& b = ring[static_cast<std::size_t>(i) + 1];
        PlanePoint q;
        if (!kavro::geometry::IntersectOffsetLines(s.X1, s.Y1, s.X2, s.Y2, a.X, a.Y, b.X, b.Y, q.X, q.Y, false, 0, 0))
            continue;
        // The intersection is asked for whole lines, so points beyond the ends of the side are
        // dropped here.
        if (!hachureOnSide(a, b, q)) continue;
        if (hachureLength(start, q) < hachureLength(start, best)) best = q;
    }
    if (best.X < 1e9) s.X1 = best.X;
    if (best.Y < 1e9) s.Y1 = best.Y;
    return true;
}

std::optional<double> hachureSpacing(double spacingMm, double scale) {
    // Callers answer nullopt with an empty result. Otherwise millimetres on paper become map
    // units: 5 mm at scale 500 gives 2.5.
    if (!std::isfinite(spacingMm) || spacingMm < 0 || !std::isfinite(scale)) return std::nullopt;
    return spacingMm * scale * 0.001;
}

}  // namespace

// Drops vertices that repeat the one before and closes the outline: A, A, B, C, A becomes A, B, C,
// A. A single vertex is doubled, so even then there is a closing entry.
std::vector<PlanePoint> HachureRing(const std::vector<PlanePoint>& vertices) {
    std::vector<PlanePoint> ring;
    if (vertices.empty()) return ring;
    ring.reserve(vertices.size() + 1);
    for (const PlanePoint& p : vertices)
        if (ring.empty() || p.X != ring.back().X || p.Y != ring.back().Y) ring.push_back(p);
    const PlanePoint first = ring.front();
    if (ring.size() == 1 || ring.back().X != first.X || ring.back().Y != first.Y) ring.push_back(first);
    return ring;
}

// Compares squared distances, which order pairs the same way without a root. Among equally distant
// pairs the first one met stays, as only a greater distance replaces it.
HachureEnds FarthestVertices(const std::vector<PlanePoint>& ring) {
    HachureEnds best;
    double far = -1;
    const int n = HachureSides(ring);
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const PlanePoint& a = ring[static_cast<std::size_t>(i)];
            const PlanePoint& b = ring[static_cast<std::size_t>(j)];
            const double d = (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y);
            if (d > far) {
                far = d;
                best = {i, j};
            }
        }
    return best;
}

// The sign gives the direction of the outline. The square (0, 0), (1, 0), (1, 1), (0, 1),
// counter-clockwise with Y up, gives -2; walked the other way it gives 2. The stroke functions use
// it to pick the inner side.
double HachureDoubleArea(const std::vector<PlanePoint>& ring) {
    const int n = HachureSides(ring);
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const PlanePoint& before = ring[static_cast<std::size_t>(i == 0 ? n - 1 : i - 1)];
        const PlanePoint& after = ring[static_cast<std::size_t>(i) + 1];
        s += ring[static_cast<std::size_t>(i)].Y * (after.X - before.X);
    }
    return s;
}

double DefaultHachureSpacing(const std::vector<PlanePoint>& ring, double scale) {
    const int n = HachureSides(ring);
    double perimeter = 0;
    for (int i = 0; i < n; ++i)
        perimeter += hachureLength(ring[static_cast<std::size_t>(i)], ring[static_cast<std::size_t>(i) + 1]);
    // For a square of side 10 at scale 500 this is 200 * 2000 / (40 * 500) = 20, and the result is
    // 10 mm. The spacing comes in half-millimetre steps from 0.5 to 20.
    const double w = std::fabs(HachureDoubleArea(ring)) * 2000 / (perimeter * scale);
    // A perimeter or scale of 0 ends here as infinity or NaN, which must not reach the clamp.
    if (!std::isfinite(w)) return 0.5;
    return std::clamp(std::trunc(std::min(w, 1e6)) * 0.5, 0.5, 20.0);
}

bool InsideHachureRing(const std::vector<PlanePoint>& ring, const PlanePoint& q) {
    // On the boundary counts as inside; elsewhere the crossings of a ray
    // towards growing Y, each side taken as half-open in X so that a vertex
    // on the ray, or a side along it, is counted once or not at all.
    const int n = HachureSides(ring);
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const PlanePoint& a = ring[static_cast<std::size_t>(i)];
        const PlanePoint& b = ring[static_cast<std::size_t>(i) + 1];
        if (hachureOnSide(a, b, q)) return true;
        // Skipping sides whose ends lie on the same side of q also keeps out vertical ones, so the
        // division below never meets b.X == a.X.
        if ((a.X > q.X) == (b.X > q.X)) continue;
        const double y = a.Y + (q.X - a.X) * (b.Y - a.Y) / (b.X - a.X);
        if (y > q.Y) inside = !inside;
    }
    return inside;
}

SlopeHachuresResult SlopeHachures(const std::vector<PlanePoint>& ring, int start, int end, double spacingMm,
                                  SlopePattern pattern, double scale) {
    SlopeHachuresResult out;
    const std::optional<double> a = hachureSpacing(spacingMm, scale);
    if (!a) return out;
    // The strokes must point into the outline: to the left of the walk when the area is negative,
    // to the right otherwise.
    const bool turned = HachureDoubleArea(ring) < 0;
    std::vector<HachureRay> rays = hachurePlaces(ring, start, end, *a, {*a}, [turned](const PlanePoint& u) {
        return turned ? PlanePoint{-u.Y, u.X} : PlanePoint{u.Y, -u.X};
    });
    for (HachureRay& r : rays) r.T = hachureReach(ring, r.P, r.D, r.Side);

    // Clipping comes before halving, so a short stroke is half of its clipped length. kNoCrossing
    // itself is never halved, because 5e19 would pass for a real end in hachureFinish.
    if (pattern == SlopePattern::Slope) {
        // Strokes that converge at a bend of the top edge end where they meet.
        const int count = static_cast<int>(rays.size());
        // p marks the gap between two neighbours and k widens it outwards: for p = 3 the pairs are
        // 3 and 2, 4 and 1, 5 and 0. The first pair that does not meet ends the widening.
        for (int p = 1; p < count; ++p)
            for (int k = 0; p - 1 - k >= 0 && p + k <= count - 1; ++k) {
                HachureRay& A = rays[static_cast<std::size_t>(p + k)];
                HachureRay& B = rays[static_cast<std::size_t>(p - 1 - k)];
                double alpha = 0, beta = 0;
                if (!hachureMeet(A, B, alpha, beta)) break;
                A.T = std::min(A.T, alpha);
                B.T = std::min(B.T, beta);
            }
        // Long and short strokes alternate; one without an end stays so.
        for (std::size_t k = 1; k < rays.size(); k += 2)
            if (rays[k].T < kNoCrossing) rays[k].T *= 0.5;
        for (const HachureRay& r : rays) out.Strokes.push_back(hachureFinish(r));
        return out;
    }

    // Cutting makes two pieces of a stroke and the others three, so the limits give at most 1024
    // and 1023 pieces.
    const std::size_t cut = pattern == SlopePattern::Cutting ? 512 : 341;
    if (rays.size() > cut) rays.resize(cut);
    std::vector<HachureRay> pieces;
    pieces.reserve(rays.size() * 3);
    for (const HachureRay& r : rays) {
        const PlanePoint O = r.P;
        // A stroke without an end stands as a point.
        const PlanePoint V = r.T < kNoCrossing ? PlanePoint{r.T * r.D.X, r.T * r.D.Y} : PlanePoint{0, 0};
        const auto fixed = [&](PlanePoint from, PlanePoint to) {
            HachureRay piece;
            piece.P = from;
            piece.D = r.D;
            piece.Side = r.Side;
            piece.FixedEnd = true;
            piece.End = to;
            pieces.push_back(piece);
        };
        // Both arguments are fractions of the stroke's length. With O (0, 0) and V (0, 6), at(1/3,
        // 0) is (0, 2) and at(0, 1/3) is (-2, 0).
        const auto at = [&](double along, double across) {
            // O + along V + across (V turned left)
            return PlanePoint{O.X + along * V.X - across * V.Y, O.Y + along * V.Y + across * V.X};
        };
        switch (pattern) {
        case SlopePattern::Embankment: {
            // A short middle piece of a third of the stroke, flanked by two full strokes. The
            // flanks start a third of the length to either side and are measured anew, since the
            // outline may lie at another distance there.
            fixed(O, at(1.0 / 3, 0));
            for (double side : {1.0 / 3, -1.0 / 3}) {
                HachureRay piece;
                piece.P = at(0, side);
                piece.D = r.D;
                piece.Side = r.Side;
                piece.T = hachureReach(ring, piece.P, piece.D, piece.Side);
                pieces.push_back(piece);
            }
            break;
        }
        case SlopePattern::Cutting:
            // Two lines from either side of the place close to a point at the stroke's end.
            fixed(at(0, -1.0 / 3), at(1, 0));
            fixed(at(0, 1.0 / 3), at(1, 0));
            break;
        default: {
            // With this leg the two slanted pieces and the base between their starts have equal
            // length, 1/√3 of the stroke: an equilateral triangle whose tip is at half the stroke.
            // The first piece runs on from that tip to the end.
            const double leg = 1 / std::sqrt(12.0);
            fixed(at(0.5, 0), at(1, 0));
            fixed(at(0, leg), at(0.5, 0));
            fixed(at(0, -leg), at(0.5, 0));
            break;
        }
        }
    }
    // Pieces set off sideways from the stroke can start outside the outline, near a corner for
    // instance, so every piece is checked.
    for (const HachureRay& r : pieces) {
        HachureStroke s = hachureFinish(r);
        if (hachureMoveStart(ring, s)) ++out.MovedStarts;
        out.Strokes.push_back(s);
    }
    return out;
}

std::vector<HachureStroke> RetainingWallStrokes(const std::vector<PlanePoint>& ring, int start, int end,
                                                double spacingMm, double scale) {
    std::vector<HachureStroke> out;
    const std::optional<double> a = hachureSpacing(spacingMm, scale);
    if (!a) return out;
    // One millimetre on paper. The steps alternate between the given spacing and this one, so
    // after the first stroke the strokes come in close pairs.
    const double b = scale * 0.001;
    const bool turned = HachureDoubleArea(ring) < 0;
    std::vector<HachureRay> rays = hachurePlaces(ring, start, end, *a, {*a, b}, [turned](const PlanePoint& u) {
        // The inward normal plus or minus the side's direction: strokes lean 45 degrees, against
        // the walk when turned and with it otherwise.
        return turned ? PlanePoint{-u.X - u.Y, u.X - u.Y} : PlanePoint{u.X + u.Y, u.Y - u.X};
    });
    for (HachureRay& r : rays) r.T = hachureReach(ring, r.P, r.D, r.Side);
    // A stroke that crosses a neighbour within both their lengths goes; the
    // neighbours are the earlier strokes or the later ones, as the strokes
    // lean against or with the walk.
    const int count = static_cast<int>(rays.size());
    for (int p = 0; p < count; ++p) {
        HachureRay& P = rays[static_cast<std::size_t>(p)];
        const auto against = [&](int q) {
            const HachureRay& Q = rays[static_cast<std::size_t>(q)];
            double alpha = 0, beta = 0;
            // T = 0 marks the stroke as dropped. As hachureMeet only accepts positive parameters,
            // a dropped stroke fails this test from then on and removes no others.
            if (hachureMeet(P, Q, alpha, beta) && alpha < P.T && beta < Q.T) P.T = 0;
        };
        if (turned)
            for (int q = p - 1; q >= 0; --q) against(q);
        else
            for (int q = p + 1; q < count; ++q) against(q);
    }
    for (const HachureRay& r : rays)
        if (r.T != 0) out.push_back(hachureFinish(r));
    return out;
}

std::int32_t StoreHachures(Ttabele& table, std::int32_t layer, const std::vector<HachureStroke>& strokes,
                           bool separateLines) {
    if (strokes.empty() || !detail::hasMap(table)) return 0;
    detail::requireWritable(table);
    // Strokes beyond the cap are left out; each one kept takes two entries of the vertex buffer.
    const std::size_t n = std::min(strokes.size(), static_cast<std::size_t>(kMaxHachureStrokes));
    detail::EditContext ctx(table);
    for (std::size_t k = 0; k < n; ++k) {
        table.Vertices[2 * k] = {-1, strokes[k].X1, strokes[k].Y1, 0};
        table.Vertices[2 * k + 1] = {-1, strokes[k].X2, strokes[k].Y2, 0};
    }
    table.VertexCount = static_cast<int>(2 * n);
    double area = 0;
    std::int32_t id = 0;
    // The buffer belongs to the table and outlives this call, so its count goes back to 0 on
    // failure as well as on success. The exception then leaves without reaching the commit.
    try {
        id = table.StoreObject(-1, layer, 1, separateLines ? 'W' : 'w', true, area);
    } catch (...) {
        table.VertexCount = 0;
        throw;
    }
    table.VertexCount = 0;
    ctx.commit();
    return id;
}

}  // namespace kavro::edits
