/*
 * Places a new point W, points[3] of the page, from two or three known points and the angles and
 * distances observed between them. The data are checked first and boiled down to one code, which
 * picks either a direct construction or a least-squares adjustment that starts from such a
 * construction. The steps share one context, so the lists of counted rows and the approximate W
 * have to be filled before the later steps read them. Measured distances and zenith angles are
 * reduced in place on the page and put back at the end, while the results, mean errors and
 * residuals stay there. Angles are worked in grads and azimuths run clockwise from the X axis.
 */
#include "compute/basic/adjusted.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/services/textformat.h"

namespace kavro::isect {

using kavro::geometry::AngleToGrads;
using kavro::geometry::Rho;

namespace {

// Bound on the sine of a zenith angle, below which the later division cos(z)/sin(z) has no usable
// result.
constexpr double kZeroSine = 1e-12;

// Codes with more observations than the two unknowns of W, as CheckAdjustedData builds them: 131
// is one distance, three angles and two known points. The codes 21, 22, 111 and 201 have exactly
// two observations and take the direct constructions instead.
const std::set<int>& LeastSquaresCodes() {
    static const std::set<int> codes{31,  32,  42,  52,  121, 122, 131, 132, 142, 152, 211,
                                     221, 222, 231, 232, 242, 252, 322, 332, 342, 352};
    return codes;
}

double Wrap400(double g) {
    g = std::fmod(g, 400.0);
    // fmod keeps the sign of its argument, so -60 stays -60 here and becomes 340.
    if (g < 0) g += 400;
    return g;
}

// Brings a difference of two directions into the range above -200 up to 200, so 399.998 becomes
// -0.002.
double Wrap200(double g) {
    g = Wrap400(g);
    return g > 200 ? g - 400 : g;
}

// Working state of one computation. It refers to the caller's options and page instead of copying
// them, so changes made through p are changes to the page.
struct Ctx {
    Ctx(const GeometryOptions& opt, AdjustedPage& page) : o(opt), p(page) {}
    const GeometryOptions& o;
    AdjustedPage& p;
    Notices notes;
    // Trimmed number of W. It is set late in CheckAdjustedData, and until then End cannot
    // recognise W.
    std::string wNumber;
    // How many leading entries of p.points count as known, 2 or 3; End and EndXY search no further
    // than this.
    int known = 2;
    // The row lists hold indices into the page's tables, not positions among the counted rows.
    std::vector<int> angleRows;  // counted angle rows
    std::vector<int> distRows;   // counted distance rows
    std::vector<int> heightRows; // rows with a zenith angle or height difference
    bool ok = true;
    // Approximate W, set by one of the ApproximateBy functions and then moved to the adjusted
    // position by the least-squares step. NoValue means that W has no position yet.
    double WX = NoValue, WY = NoValue;

    double Grads(double typed) const { return AngleToGrads(o, o.AnglesInGrads, typed); }
    void Info(const char* t) { notes.push_back(Notice{Notice::Information, 0, t}); }
    // Unlike Info, an error clears ok, which makes the caller leave W without coordinates.
    void Error(int code) {
        notes.push_back(Notice{Notice::ErrorCode, code, {}});
        ok = false;
    }
    // 0..2 a known point, 3 W, -1 none.
    int End(const PointRecord& r) const {
        const std::string n = TrimSpaces(r.number);
        // A blank end is turned away before the comparisons, so it cannot match a W whose number
        // is blank too.
        if (n.empty()) return -1;
        for (int i = 0; i < known; ++i)
            if (n == TrimSpaces(p.points[i].number)) return i;
        if (n == wNumber) return 3;
        return -1;
    }
    const PointRecord& Known(int i) const { return p.points[i]; }
};

bool Numbered(const PointRecord& r) { return !TrimSpaces(r.number).empty(); }

// Compares the numbers as text and in both directions, because it runs before wNumber is set and
// End can be relied on.
bool JoinsKnown12(const Ctx& c, const AdjustedDistance& d) {
    const std::string a = TrimSpaces(d.from.number), b = TrimSpaces(d.to.number);
    const std::string n1 = TrimSpaces(c.p.points[0].number), n2 = TrimSpaces(c.p.points[1].number);
    return (a == n1 && b == n2) || (a == n2 && b == n1);
}

// Fills the row lists and returns the observation code, or 0 after a single notice at the first
// problem found. The units digit is 1 for two known points and 2 for three, each counted angle
// adds 10 and each counted distance adds 100. Three known points with two angles and one distance
// thus give 2 + 20 + 100 = 122.
int CheckAdjustedData(Ctx& c) {
    AdjustedPage& p = c.p;
    if (!HasValue(p.points[0].X) || !HasValue(p.points[0].Y)) {
        c.Info("Brak współrzędnych pierwszego punktu");
        return 0;
    }
    if (!HasValue(p.points[1].X) || !HasValue(p.points[1].Y)) {
        c.Info("Brak współrzędnych drugiego punktu");
        return 0;
    }
    int code = HasXY(p.points[2]) ? 2 : 1;
    c.known = code == 2 ? 3 : 2;
    const int angleCount = code == 2 ? 5 : 3;
    for (int i = 0; i < angleCount; ++i) {
        const AdjustedAngle& a = p.angles[i];
        // An incomplete row is passed over without a notice and does not count towards the code.
        if (!Numbered(a.left) || !Numbered(a.right) || !Numbered(a.centre) || !HasValue(a.angle)) continue;
        const double g = c.Grads(a.angle);
        if (g < 0 || g > 400) {
            c.Info("Błędne dane");
            return 0;
        }
        c.angleRows.push_back(i);
        code += 10;
    }
    const bool row2 = std::find(c.angleRows.begin(), c.angleRows.end(), 1) != c.angleRows.end();
    if (c.known == 3 && !row2) {
        c.Info("Nie podano pierwszych dwóch kątów poziomych");
        return 0;
    }
    const char* zeroZenith = "Jeden z kątów zenitalnych jest równy 0 g lub 200 g";
    for (int i = 0; i < 3; ++i) {
        AdjustedDistance& d = p.distances[i];
        if (!Numbered(d.from) || !Numbered(d.to) || !HasValue(d.distance)) continue;
        // With two known points, a side between them says nothing about W.
        if (c.known == 2 && JoinsKnown12(c, d)) {
            c.Info("Jeden z boków nie jest oparty na punkcie wyznaczanym");
            return 0;
        }
        // Written as a negation so that a NaN is refused as well.
        if (!(d.distance > 0)) {
            c.Info("Długość pomierzona mniejsza lub równa 0");
            return 0;
        }
        // The zenith field holds an angle only when Zenit is 1, otherwise a height difference, for
        // which a zero sine means nothing.
        if (p.Zenit == 1 && HasValue(d.zenith) && std::fabs(std::sin(c.Grads(d.zenith) / Rho)) < kZeroSine) {
            d.zenith = NoValue;
            c.Info(zeroZenith);
            return 0;
        }
        c.distRows.push_back(i);
        code += 100;
    }
    // W has two unknown coordinates, so without a distance at least two angles are needed.
    if (c.known == 2 && c.distRows.empty() && c.angleRows.size() < 2) {
        c.Info("Zła konstrukcja sieci lub brak danych");
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        AdjustedDistance& d = p.distances[i];
        if (!Numbered(d.from) || !Numbered(d.to) || !HasValue(d.zenith)) continue;
        // With no counted distance, the loop above did not get as far as testing these rows' ends
        // and zenith angles, so both tests are made here.
        if (c.distRows.empty()) {
            if (c.known == 2 && JoinsKnown12(c, d)) {
                c.Info("Jeden z boków nie jest oparty na punkcie wyznaczanym");
                return 0;
            }
            if (p.Zenit == 1 && std::fabs(std::sin(c.Grads(d.zenith) / Rho)) < kZeroSine) {
                d.zenith = NoValue;
                c.Info(zeroZenith);
                return 0;
            }
        }
        // Height rows serve only the height of W and leave the code unchanged.
        c.heightRows.push_back(i);
    }
    // This has to come before End is used, since End finds known points by their numbers.
    for (int i = 0; i < c.known; ++i)
        if (!Numbered(p.points[i])) {
            c.Info("Brak numerów punktów wcinających");
            return 0;
        }
    c.wNumber = TrimSpaces(p.points[3].number);
    for (int i : c.distRows) {
        const int f = c.End(p.distances[i].from), t = c.End(p.distances[i].to);
        if (f < 0 || t < 0 || f == t) {
            c.Info("Błędnie podane numery początku lub końca jednego z boków");
            return 0;
        }
    }
    // An angle needs three different points, each of them known or W. The later code relies on
    // this: with two known points, one of the three must be W.
    for (int i : c.angleRows) {
        const AdjustedAngle& a = p.angles[i];
        const int l = c.End(a.left), r = c.End(a.right), m = c.End(a.centre);
        if (l < 0 || r < 0 || m < 0 || l == r || l == m || r == m) {
            c.Info("Błędnie podane numery punktów w jednym z kątów");
            return 0;
        }
    }
    // The last step: the known points themselves.
    for (int i = 0; i < c.known; ++i)
        for (int j = i + 1; j < c.known; ++j)
            if (p.points[i].X == p.points[j].X && p.points[i].Y == p.points[j].Y) {
                c.Info("Conajmniej dwa punkty wcinające są identyczne");
                return 0;
            }
    // End looks through the known points before W, so a shared number would turn each sight to W
    // into a sight to that known point.
    for (int i = 0; i < c.known; ++i)
        if (c.wNumber == TrimSpaces(p.points[i].number)) {
            c.Info("Numer punktu wcinanego jest równy numerowi punktu wcinającego");
            return 0;
        }
    return code;
}

// Coordinates of an observation end: a known point or W's approximation.
bool EndXY(const Ctx& c, int end, double& X, double& Y) {
    if (end >= 0 && end < c.known) {
        X = c.Known(end).X;
        Y = c.Known(end).Y;
        return true;
    }
    // Fails until an approximation is set. After the least-squares step the same call gives the
    // adjusted W, which the residuals depend on.
    if (end == 3 && HasValue(c.WX)) {
        X = c.WX;
        Y = c.WY;
        return true;
    }
    return false;
}

// Azimuth in grads of the ray from known point `from` towards W, given by an
// angle at `from` whose other arm ends at known point `other`: clockwise from
// other to W when other is the left arm, counter-clockwise when the right.
double RayAzimuth(const Ctx& c, const AdjustedAngle& a, int from, int other) {
    // With the other known point at azimuth 100 and an angle of 50, the ray runs at 150 if that
    // point is the left arm and at 50 if it is the right.
    const double az = AzimuthFromDifferences(c.Known(other).X - c.Known(from).X, c.Known(other).Y - c.Known(from).Y);
    const double g = c.Grads(a.angle);
    return Wrap400(c.End(a.left) == other ? az + g : az - g);
}

// Solves P1 + t1*u1 = P2 + t2*u2 for the distances t1 and t2 along the two rays. From (0, 0) at
// azimuth 50 and from (0, 100) at azimuth 350, both come out as 70.71 and the rays meet at (50,
// 50).
bool MeetRays(double X1, double Y1, double az1, double X2, double Y2, double az2, double& X, double& Y) {
    const double u1x = std::cos(az1 / Rho), u1y = std::sin(az1 / Rho);
    const double u2x = std::cos(az2 / Rho), u2y = std::sin(az2 / Rho);
    const double det = u1x * (-u2y) - u1y * (-u2x);
    // The determinant is the sine of the angle between the rays, so a value near zero means that
    // they are parallel.
    if (std::fabs(det) < 1e-12) return false;
    const double bx = X2 - X1, by = Y2 - Y1;
    const double t1 = (bx * (-u2y) - by * (-u2x)) / det;
    const double t2 = (u1x * by - u1y * bx) / det;
    // A crossing behind either station belongs to the lines but not to the rays, and is refused.
    if (!(t1 > 0) || !(t2 > 0)) return false;
    X = X1 + t1 * u1x;
    Y = Y1 + t1 * u1y;
    return std::isfinite(X) && std::isfinite(Y);
}

// W from the angles at the two known points, each turned from the other
// known point towards W on the side the angle gives.
void ApproximateByAngles(Ctx& c) {
    int at1 = -1, at2 = -1;
    // Takes the first suitable angle at each station. This runs with two known points only, so
    // once the centre and one arm are known points, the other arm must be W.
    for (int i : c.angleRows) {
        if (i > 2) continue;
        const AdjustedAngle& a = c.p.angles[i];
        const int m = c.End(a.centre), l = c.End(a.left), r = c.End(a.right);
        if (m == 0 && (l == 1 || r == 1) && at1 < 0) at1 = i;
        if (m == 1 && (l == 0 || r == 0) && at2 < 0) at2 = i;
    }
    double X, Y;
    if (at1 < 0 || at2 < 0 ||
        !MeetRays(c.Known(0).X, c.Known(0).Y, RayAzimuth(c, c.p.angles[at1], 0, 1), c.Known(1).X, c.Known(1).Y,
                  RayAzimuth(c, c.p.angles[at2], 1, 0), X, Y)) {
        c.Error(22);
        return;
    }
    c.WX = X;
    c.WY = Y;
}

// W from the angles at W between the known points: the directions at W are
// chained from the first angle row, then the resection of points 1, 2, 3.
void ApproximateByResection(Ctx& c) {
    std::array<double, 4> dir{NoValue, NoValue, NoValue, NoValue};
    bool first = true;
    for (int pass = 0; pass < 2; ++pass)
        for (int i : c.angleRows) {
            const AdjustedAngle& a = c.p.angles[i];
            if (c.End(a.centre) != 3) continue;
            const int l = c.End(a.left), r = c.End(a.right);
            const double g = c.Grads(a.angle);
            if (first) {
                // The directions are relative, so the left arm of the first angle at W can serve
                // as zero.
                dir[l] = 0;
                first = false;
            }
            // Each angle carries a direction from the arm already placed to the other. If the row
            // 2-3 of 70 comes first and 1-2 of 60 second, points 2 and 3 get 0 and 70, and point 1
            // gets 340.
            if (HasValue(dir[l]) && !HasValue(dir[r])) dir[r] = Wrap400(dir[l] + g);
            if (HasValue(dir[r]) && !HasValue(dir[l])) dir[l] = Wrap400(dir[r] - g);
        }
    if (!HasValue(dir[0]) || !HasValue(dir[1]) || !HasValue(dir[2])) {
        c.Error(28);
        return;
    }
    // Turned to start from point 1, the directions 340, 0 and 70 give a = 60 and b = 130,
    // whichever row was taken as zero.
    const double a = Wrap400(dir[1] - dir[0]), b = Wrap400(dir[2] - dir[0]);
    double X, Y;
    if (a == 0 || b == 0 || !ResectionPoint(c.Known(0), c.Known(1), c.Known(2), a, b, X, Y)) {
        c.Error(28);
        return;
    }
    c.WX = X;
    c.WY = Y;
}

// W from two distances to two known points (left of B->A).
void ApproximateByDistances(Ctx& c) {
    if (c.distRows.size() < 2) {
        c.Error(15);
        return;
    }
    const AdjustedDistance& d1 = c.p.distances[c.distRows[0]];
    const AdjustedDistance& d2 = c.p.distances[c.distRows[1]];
    // The end that is not W is the known point the distance was measured to.
    const int a = c.End(d1.from) == 3 ? c.End(d1.to) : c.End(d1.from);
    const int b = c.End(d2.from) == 3 ? c.End(d2.to) : c.End(d2.from);
    if (a < 0 || a > 2 || b < 0 || b > 2) {
        c.Error(15);
        return;
    }
    const PointRecord& A = c.Known(a);
    const PointRecord& B = c.Known(b);
    const double s = std::hypot(A.X - B.X, A.Y - B.Y);
    // Both distances run to the same known point, so their circles share a centre.
    if (s == 0) {
        c.Error(23);
        return;
    }
    const double r1 = d1.distance, r2 = d2.distance;
    // G1 + G2 equals twice the square of the base, and K is sixteen times the square of the
    // triangle's area. K is negative when the circles do not meet. For A (0, 0), B (0, 100) and
    // both distances 70.71, G1 = G2 = 10000 and G3 is about 0, which puts W at (-50, 50).
    const double G1 = r1 * r1 + s * s - r2 * r2;
    const double G2 = r2 * r2 + s * s - r1 * r1;
    const double G3 = r1 * r1 + r2 * r2 - s * s;
    const double K = G1 * G2 + G2 * G3 + G1 * G3;
    if (K < 0 || G1 + G2 == 0) {
        c.Error(15);
        return;
    }
    const double S = std::sqrt(K);
    c.WX = (A.X * G2 + B.X * G1 + S * (A.Y - B.Y)) / (G1 + G2);
    c.WY = (A.Y * G2 + B.Y * G1 - S * (A.X - B.X)) / (G1 + G2);
}

// W from one angle and one distance.
void ApproximateByAngleAndDistance(Ctx& c) {
    if (c.angleRows.empty() || c.distRows.empty()) {
        c.Error(15);
        return;
    }
    const AdjustedAngle& a = c.p.angles[c.angleRows[0]];
    const AdjustedDistance& dist = c.p.distances[c.distRows[0]];
    const double d = dist.distance;
    const int l = c.End(a.left), r = c.End(a.right), v = c.End(a.centre);
    const int df = c.End(dist.from), dt = c.End(dist.to);
    // The direction in which the side was measured does not matter.
    auto joins = [&](int x, int y) { return (df == x && dt == y) || (df == y && dt == x); };
    const double g = c.Grads(a.angle);
    double X = NoValue, Y = NoValue;
    if (v != 3) {
        // The angle stands on a known point V; W is one of its arms, K the other.
        const int k = l == 3 ? r : l;
        const double az = RayAzimuth(c, a, v, k);
        const PointRecord& V = c.Known(v);
        const PointRecord& K = c.Known(k);
        const double ux = std::cos(az / Rho), uy = std::sin(az / Rho);
        if (joins(v, 3)) {
            X = V.X + d * ux;
            Y = V.Y + d * uy;
        } else if (joins(k, 3)) {
            // The ray from V meets the circle of radius d about K: the far crossing.
            const double qx = K.X - V.X, qy = K.Y - V.Y;
            // proj is how far along the ray K lies, and disc the square of half the chord that the
            // circle cuts from the ray. With V (0, 0), K (100, 0), an angle of 50 and d = 80, proj
            // is 70.71, disc is 1400 and W lies 108.13 from V.
            const double proj = qx * ux + qy * uy;
            const double disc = proj * proj - (qx * qx + qy * qy - d * d);
            // A negative disc means that the ray's line misses the circle; -1 sends that case to
            // the error below.
            const double t = disc < 0 ? -1 : proj + std::sqrt(disc);
            if (!(t > 0)) {
                c.Error(15);
                return;
            }
            X = V.X + t * ux;
            Y = V.Y + t * uy;
        }
    } else {
        // The angle at W between the known points; the distance from W to one of them.
        const int near = joins(l, 3) ? l : (joins(r, 3) ? r : -1);
        if (near < 0) {
            c.Error(15);
            return;
        }
        const int far = near == l ? r : l;
        const PointRecord& A = c.Known(near);
        const PointRecord& B = c.Known(far);
        const double s = std::hypot(B.X - A.X, B.Y - A.Y);
        const double inner = g < 200 ? g : 400 - g;  // the triangle's angle at W
        const double sinW = std::sin(inner / Rho);
        // Law of sines: the measured side d lies opposite the angle at the far point, the base s
        // opposite the angle at W. No triangle exists when the quotient exceeds 1.
        const double q = d * sinW / s;
        if (s == 0 || std::fabs(q) > 1) {
            c.Error(15);
            return;
        }
        // The arcsine gives the acute solution at the far point, and the angle at A is what
        // remains of 200 grads. For d = 70.71, s = 100 and a right angle at W, both are 50.
        const double atB = ArcSine(q) * Rho;
        const double atA = 200 - inner - atB;
        // Clockwise from left to right at W puts W right of left->right.
        const bool wRightOfLR = g < 200;
        const bool nearIsLeft = near == l;
        const double azAB = AzimuthFromDifferences(B.X - A.X, B.Y - A.Y);
        // W right of A->B turns clockwise from A->B.
        const bool right = nearIsLeft ? wRightOfLR : !wRightOfLR;
        const double t = Wrap400(right ? azAB + atA : azAB - atA);
        X = A.X + d * std::cos(t / Rho);
        Y = A.Y + d * std::sin(t / Rho);
    }
    // Also catches a W that neither construction has set.
    if (!HasValue(X) || !std::isfinite(X) || !std::isfinite(Y)) {
        c.Error(15);
        return;
    }
    c.WX = X;
    c.WY = Y;
}

// W's height: the weighted mean of the determinations along the distances.
void AdjustedHeight(Ctx& c) {
    AdjustedPage& p = c.p;
    const double hW = p.hci[3];
    // Without the height value entered for W no determination can be reduced to the point, so W.H
    // keeps the NoValue it was given at the start.
    if (!HasValue(hW)) return;
    double mkz = p.mkz;
    if (!HasValue(mkz) || mkz == 0) mkz = p.mk;
    std::vector<double> Hk, wk;
    for (int i : c.heightRows) {
        AdjustedDistance& d = p.distances[i];
        const int f = c.End(d.from), t = c.End(d.to);
        for (int k = 0; k < c.known; ++k) {
            if (k != f && k != t) continue;
            if ((f != 3 && t != 3)) continue;
            const PointRecord& P = c.Known(k);
            if (!HasValue(P.H) || !HasValue(p.hci[k])) continue;
            double length = d.distance;
            double dh = d.zenith;
            // A row with a distance had its zenith angle turned into a height difference by the
            // reduction in AdjustedIntersection. A row without one takes its length from the
            // coordinates, so W must be placed before this runs.
            if (!HasValue(length)) {
                length = std::hypot(P.X - c.WX, P.Y - c.WY);
                if (p.Zenit == 1) {
                    const double z = c.Grads(dh) / Rho;
                    dh = length * std::cos(z) / std::sin(z);
                }
            }
            if (!HasValue(dh) || !std::isfinite(dh)) continue;
            // The sign of dh follows the direction of the sight. With P.H = 100, dh = 5, hci 1.5
            // at the known point and 1.7 at W, the height is 104.8 when sighted from the known
            // point and 94.8 when sighted from W.
            Hk.push_back(k == f ? P.H + dh + p.hci[k] - hW : P.H - dh + p.hci[k] - hW);
            // The mean error of a trigonometric height grows with the length
            // (m = length * mkz / rho), so its weight falls with its square.
            const double m = std::max(length, 1e-3) * mkz / Rho;
            wk.push_back(1 / (m * m));
        }
    }
    auto& W = p.points[3];
    if (Hk.empty()) {
        W.H = NoValue;
        p.mh = NoValue;
        return;
    }
    double sw = 0, swh = 0;
    for (std::size_t k = 0; k < Hk.size(); ++k) {
        sw += wk[k];
        swh += wk[k] * Hk[k];
    }
    // Sides of 100 and 200 weigh 4 to 1, so heights of 50.00 and 50.10 give 50.02.
    W.H = swh / sw;
    // The mean error comes from the scatter of the determinations; a single one has none, and mh
    // stays NoValue.
    if (Hk.size() >= 2) {
        double s = 0;
        for (std::size_t k = 0; k < Hk.size(); ++k) s += wk[k] * (W.H - Hk[k]) * (W.H - Hk[k]);
        p.mh = std::sqrt(s / (Hk.size() - 1)) / std::sqrt(sw);
    }
}

// Finds an approximate W, then corrects it by one linear least-squares step. If that step cannot
// be made, the approximate W is kept and the mean errors of its coordinates stay NoValue.
void LeastSquaresIntersection(Ctx& c, int code) {
    AdjustedPage& p = c.p;
    // The mean errors are divisors in the weights, so zero or negative ones are raised to a tiny
    // positive value, which also stays on the page.
    if (!(p.md > 0)) p.md = 1e-7;
    if (!(p.mk > 0)) p.mk = 1e-7;
    if (!(p.mkz > 0)) p.mkz = 1e-7;
    // NoValue is a large positive number and passes the tests above, so it needs a test of its
    // own.
    if (!HasValue(p.mk) || !HasValue(p.md)) {
        c.Info("Brak błędów kąta lub boku");
        c.ok = false;
        return;
    }
    // Three known points start from the resection whatever else was measured. With two, code 131
    // starts from the angles and 211 from the distances.
    const int last = code % 10, hundreds = code / 100;
    if (last == 2)
        ApproximateByResection(c);
    else if (hundreds <= 1)
        ApproximateByAngles(c);
    else
        ApproximateByDistances(c);
    if (!c.ok) return;

    const int n = int(c.angleRows.size() + c.distRows.size());
    // One row for each observation, with the derivatives by the X and Y of W. Every row is divided
    // by the observation's mean error, which lets angles and distances share one system with unit
    // weights.
    Eigen::MatrixXd A(n, 2);
    Eigen::VectorXd l(n);
    int row = 0;
    bool matched = true;
    for (int i : c.angleRows) {
        const AdjustedAngle& a = p.angles[i];
        const int L = c.End(a.left), R = c.End(a.right), C = c.End(a.centre);
        double XL, YL, XR, YR, XC, YC;
        if (!EndXY(c, L, XL, YL) || !EndXY(c, R, XR, YR) || !EndXY(c, C, XC, YC)) {
            matched = false;
            break;
        }
        const double azL = std::atan2(YL - YC, XL - XC), azR = std::atan2(YR - YC, XR - XC);
        const double dL = std::hypot(XL - XC, YL - YC), dR = std::hypot(XR - XC, YR - YC);
        double b0 = azR - azL;
        if (b0 < 0) b0 += 2 * M_PI;
        double ax = 0, ay = 0;
        // The angle is the right azimuth minus the left, so moving W as the left arm acts with the
        // opposite sign to moving it as the right arm. With W at the centre both azimuths change.
        // An observation between known points keeps zero coefficients.
        if (L == 3) {
            ax = std::sin(azL) / dL;
            ay = -std::cos(azL) / dL;
        } else if (R == 3) {
            ax = -std::sin(azR) / dR;
            ay = std::cos(azR) / dR;
        } else if (C == 3) {
            ax = std::sin(azR) / dR - std::sin(azL) / dL;
            ay = std::cos(azL) / dL - std::cos(azR) / dR;
        }
        // The difference taken across the zero of the circle.
        const double w = Wrap200((b0 * Rho - c.Grads(a.angle))) / Rho;
        const double f = Rho / p.mk;
        A(row, 0) = ax * f;
        A(row, 1) = ay * f;
        l(row) = w * f;
        ++row;
    }
    for (int i : c.distRows) {
        if (!matched) break;
        const AdjustedDistance& d = p.distances[i];
        const int F = c.End(d.from), T = c.End(d.to);
        double XF, YF, XT, YT;
        if (!EndXY(c, F, XF, YF) || !EndXY(c, T, XT, YT)) {
            matched = false;
            break;
        }
        const double d0 = std::hypot(XT - XF, YT - YF);
        const double az = std::atan2(YT - YF, XT - XF);
        double ax = 0, ay = 0;
        if (F == 3) {
            ax = -std::cos(az);
            ay = -std::sin(az);
        } else if (T == 3) {
            ax = std::cos(az);
            ay = std::sin(az);
        }
        const double f = 1 / p.md;
        A(row, 0) = ax * f;
        A(row, 1) = ay * f;
        // Computed minus observed, as for the angles; the minus sign in dx below depends on this.
        l(row) = (d0 - d.distance) * f;
        ++row;
    }
    if (matched) {
        const Eigen::Matrix2d N = A.transpose() * A;
        const Eigen::Vector2d u = A.transpose() * l;
        Eigen::LLT<Eigen::Matrix2d> llt(N);
        // The factorisation fails when the observations do not fix W in both directions. More than
        // two rows are needed because n - 2 is the divisor of m0.
        if (llt.info() == Eigen::Success && n > 2) {
            const Eigen::Vector2d dx = -llt.solve(u);
            // The inverse of the normal matrix; its diagonal scales m0 to the mean errors of X and
            // Y.
            const Eigen::Matrix2d Q = llt.solve(Eigen::Matrix2d::Identity());
            const double pvv = std::max(0.0, (A * dx + l).squaredNorm());
            c.WX += dx(0);
            c.WY += dx(1);
            p.m0 = std::sqrt(pvv / (n - 2));
            p.mx = p.m0 * std::sqrt(Q(0, 0));
            p.my = p.m0 * std::sqrt(Q(1, 1));
            // Residuals at the adjusted W: computed minus observed.
            int k = 0;
            // Residuals are stored with the distances first and then the angles, the reverse of
            // the matrix rows, and without gaps for rows not counted. Two distances and three
            // angles fill places 0 to 1 and 2 to 4.
            for (int i : c.distRows) {
                const AdjustedDistance& d = p.distances[i];
                double XF, YF, XT, YT;
                EndXY(c, c.End(d.from), XF, YF);
                EndXY(c, c.End(d.to), XT, YT);
                p.residuals[k++] = std::hypot(XF - XT, YF - YT) - d.distance;
            }
            for (int i : c.angleRows) {
                const AdjustedAngle& a = p.angles[i];
                double XL, YL, XR, YR, XC, YC;
                EndXY(c, c.End(a.left), XL, YL);
                EndXY(c, c.End(a.right), XR, YR);
                EndXY(c, c.End(a.centre), XC, YC);
                p.residuals[k++] =
                    Wrap200(AngleBetweenVectors(XL - XC, YL - YC, XR - XC, YR - YC) - c.Grads(a.angle));
            }
        }
    }
    p.points[3].X = c.WX;
    p.points[3].Y = c.WY;
    AdjustedHeight(c);
    if (HasValue(p.mx) && HasValue(p.my)) {
        // The position error includes the height when its error is known: 0.03 and 0.04 give 0.05,
        // and with mh = 0.12 the result is 0.13.
        p.mp = std::sqrt(p.mx * p.mx + p.my * p.my);
        if (HasValue(p.mh)) p.mp = std::sqrt(p.mp * p.mp + p.mh * p.mh);
    }
}

}  // namespace

double AzimuthFromDifferences(double dX, double dY) {
    // Two equal points also come here and get 300, so a caller that needs a true azimuth must rule
    // them out.
    if (dX == 0) return dY > 0 ? 100 : 300;
    return Wrap400(std::atan2(dY, dX) * Rho);
}

// Angle turned clockwise from u to w, from 0 up to 400 grads. Perpendicular vectors are settled by
// the sign of the cross product, and a zero vector gives 300.
double AngleBetweenVectors(double uX, double uY, double wX, double wY) {
    const double dot = uX * wX + uY * wY;
    const double cross = uX * wY - uY * wX;
    if (dot == 0) return cross > 0 ? 100 : 300;
    return Wrap400(std::atan2(cross, dot) * Rho);
}

double ArcSine(double x) {
    // At 1 and -1 the root below is zero, so both are answered before the division.
    if (x == 1) return M_PI / 2;
    if (x == -1) return -M_PI / 2;
    return std::atan(x / std::sqrt(std::fabs(1 - x * x)));
}

Notices AdjustedIntersection(const GeometryOptions& o, AdjustedPage& page) {
    // The reduction below overwrites these fields with horizontal lengths and height differences,
    // so the entered values are kept for the end.
    std::array<double, 3> savedD{}, savedZ{};
    for (int i = 0; i < 3; ++i) {
        savedD[i] = page.distances[i].distance;
        savedZ[i] = page.distances[i].zenith;
    }
    // Old results are cleared first, so a run that stops early leaves none of them on the page.
    page.residuals.fill(NoValue);
    page.mx = page.my = page.mp = page.m0 = page.mh = NoValue;
    PointRecord& W = page.points[3];
    W.X = W.Y = W.H = NoValue;

    Ctx c(o, page);
    const int code = CheckAdjustedData(c);
    page.ObservationCode = code;
    if (code != 0) {
        // Known coordinates into every observation end of their number.
        for (auto& a : page.angles)
            for (PointRecord* r : {&a.left, &a.right, &a.centre}) {
                const int e = c.End(*r);
                if (e >= 0 && e < c.known) {
                    r->X = c.Known(e).X;
                    r->Y = c.Known(e).Y;
                }
            }
        for (auto& d : page.distances)
            for (PointRecord* r : {&d.from, &d.to}) {
                const int e = c.End(*r);
                if (e >= 0 && e < c.known) {
                    r->X = c.Known(e).X;
                    r->Y = c.Known(e).Y;
                }
            }
        double m = 0;
        // One scale value, taken at the first known point, serves all sides; if there is none, the
        // lengths keep their scale.
        if (!kavro::geometry::GetScaleDistortion(o, o.Zone1965, page.points[0].X, page.points[0].Y, m)) m = 0;
        for (int i : c.distRows) {
            AdjustedDistance& d = page.distances[i];
            const double zg = c.Grads(d.zenith);
            if (page.Poziom == 0 && page.Zenit == 1) {
                if (HasValue(d.zenith)) {
                    const double z = zg / Rho;
                    // A slope length of 100 at a zenith angle of 50 becomes 70.71 horizontally,
                    // and with m = 0 the zenith field then holds a height difference of 70.71.
                    // AdjustedHeight expects a height difference there.
                    d.distance = std::fabs(std::sin(z) * d.distance) * (1 + m);
                    d.zenith = d.distance * std::cos(z) / std::sin(z);
                }
            } else if (page.Poziom == 0) {
                if (HasValue(d.zenith)) {
                    if (d.zenith > d.distance)
                        c.Info("Przewyższenie większe od długości boku");
                    else
                        d.distance = std::sqrt(d.distance * d.distance - d.zenith * d.zenith) * (1 + m);
                }
            } else if (page.Zenit == 0) {
                d.distance = (1 + m) * d.distance;
            } else if (HasValue(d.zenith)) {
                const double z = zg / Rho;
                d.zenith = d.distance * std::cos(z) / std::sin(z);
            }
        }
        // These four codes have no spare observation, so W follows directly and no mean errors of
        // its coordinates arise.
        switch (code) {
            case 21: ApproximateByAngles(c); break;
            case 22: ApproximateByResection(c); break;
            case 111: ApproximateByAngleAndDistance(c); break;
            case 201: ApproximateByDistances(c); break;
            default: break;
        }
        if (code == 21 || code == 22 || code == 111 || code == 201) {
            if (c.ok) {
                W.X = c.WX;
                W.Y = c.WY;
                AdjustedHeight(c);
            }
        } else if (LeastSquaresCodes().count(code)) {
            LeastSquaresIntersection(c, code);
        }
        if (!c.ok) W.X = W.Y = W.H = NoValue;
    }
    // Runs after a failed check as well, so the page returns with its distances and zenith values
    // as they were entered.
    for (int i = 0; i < 3; ++i) {
        page.distances[i].distance = savedD[i];
        page.distances[i].zenith = savedZ[i];
    }
    return c.notes;
}

}  // namespace kavro::isect
