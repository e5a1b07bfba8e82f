/*
 * Computes corner positions in plane coordinates, X north and Y east: the next point of a measured
 * line, and the corner that closes a shape either by two perpendiculars or by two measured front
 * lengths. The functions share no state. Those that compute a point return false and leave `out`
 * unwritten when the geometry gives none.
 */
#include "map/window/fronts.h"

#include <cmath>

namespace kavro::mapwindow {

bool NextPointPosition(const NextPointRecord& r, MapPoint beforeLast, MapPoint last, MapPoint& out) {
    double dx = last.X - beforeLast.X, dy = last.Y - beforeLast.Y;
    if (r.Direction == 1 || r.Direction == 2) {
        if (r.RightAngle) {
            // Heading north is (1, 0); Direction 1 turns it to (0, 1), which is east. Swapping the
            // components keeps the right angle exact, without the rounding of sine and cosine.
            const double x = dx;
            if (r.Direction == 1) dx = -dy, dy = x;
            else dx = dy, dy = -x;
        } else {
            const double pi = std::acos(-1.0);
            const double a = (r.Direction == 1 ? -r.Angle : r.Angle) * pi / 180;
            const double x = dx * std::cos(a) + dy * std::sin(a), y = dy * std::cos(a) - dx * std::sin(a);
            dx = x;
            dy = y;
        }
    }
    const double l = std::hypot(dx, dy);
    if (!(l > 0)) return false;
    // With Cumulative set, Length 30 and Start 12 put the point 18 beyond `last`.
    const double s = r.Cumulative ? r.Length - r.Start : r.Length;
    out = {last.X + s * dx / l, last.Y + s * dy / l};
    return true;
}

bool PerpendicularCorner(MapPoint v0, MapPoint v1, MapPoint vm, MapPoint vn, MapPoint& out) {
    // The cross product of the two edges: near 0 they are parallel, and so are the perpendiculars,
    // which then have no single crossing.
    const double m = (vn.X - vm.X) * (v0.Y - v1.Y) - (v0.X - v1.X) * (vn.Y - vm.Y);
    if (std::fabs(m) <= 1e-10) return false;
    // (P - Vn).(Vn - Vm) = 0 and (P - V0).(V1 - V0) = 0.
    const double a1 = vn.X - vm.X, b1 = vn.Y - vm.Y, c1 = a1 * vn.X + b1 * vn.Y;
    const double a2 = v1.X - v0.X, b2 = v1.Y - v0.Y, c2 = a2 * v0.X + b2 * v0.Y;
    const double det = a1 * b2 - a2 * b1;
    if (det == 0) return false;
    out = {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
    return true;
}

std::string FrontsRefusal(double a, double b, double d) {
    if (a + b < d) return "Za mała suma dlugości czołowek.";
    if (a >= b + d) return "Za duża różnica czołówek (pierwsza - druga).";
    if (b >= a + d) return "Za duża różnica czołówek (druga - pierwsza).";
    return {};
}

bool FrontsCorner(const FrontsRecord& r, MapPoint& out) {
    const double a = r.First, b = r.Second;
    const double dX = r.LastX - r.FirstX, dY = r.LastY - r.FirstY;
    const double d = std::hypot(dX, dY);
    if (!(d > 0) || !(b > 0) || !(a + b >= d && b < a + d && a < b + d)) return false;
    const double c = (d * d + b * b - a * a) / (2 * b * d);
    // Fronts 3 and 4 over a base of 5 give c = 0.8 and s = 0.6. When a + b equals d, rounding can
    // push c past 1, and max keeps the root from becoming NaN.
    double s = std::sqrt(std::max(0.0, 1 - c * c));
    if (!r.Side) s = -s;
    out = {r.FirstX + (b / d) * (dX * c - dY * s), r.FirstY + (b / d) * (dY * c + dX * s)};
    return true;
}

}  // namespace kavro::mapwindow
