// A network of 1,200 unknowns adjusted by the engine against the same least
// squares solved densely: a Cholesky factor of the whole normal matrix in
// the parameters' own order, its whole inverse, and N^-1 from the two.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compute/adjust/adjustment.h"

namespace kavro::adjust {
namespace largenetwork_detail {

using Real = long double;
using Block = Eigen::Matrix<Real, 2, 2>;

constexpr double kPi = 3.14159265358979323846;
// Relative tolerance, applied by expectClose() to the value or to a given scale.
constexpr double kTolerance = 1e-9;

// 500 points on a perturbed grid of 25 columns: distances to the right,
// lower and diagonal neighbours, two stations of every five with directions
// to all neighbours, angles at every seventh point, and 14 control points,
// half fixed, half with given errors.
Twyrownania network() {
    constexpr int points = 500, side = 25;
    Twyrownania w;
    // The tables are made large enough for the loops below, which stop at these same limits.
    w.Distances.resize(2400);
    w.Directions.resize(1700);
    // The fixed seed gives the same network on every run with one standard library. The
    // distributions may differ between libraries, so no check relies on particular coordinates.
    std::mt19937 rng(11);
    // Two grid neighbours can come at most 60 m closer along an axis, so points 200 m apart never
    // coincide. The noise is in metres for distances and in grads for directions and angles.
    std::uniform_real_distribution<double> jitter(-30, 30), noise(-0.004, 0.004);
    for (int i = 0; i < points; ++i) {
        TAdjPoint& p = w.Points[static_cast<std::size_t>(i)];
        p.Number = "P" + std::to_string(i + 1);
        p.X = 10000 + 200.0 * (i / side) + jitter(rng);
        p.Y = 20000 + 200.0 * (i % side) + jitter(rng);
        if (i % 37 == 0) {
            p.IsControl = 1;
            // Odd multiples of 37 (37, 111, ..., 481) get MX and MY: seven points. Of the even
            // ones, 222 and 444 get only MP, and the rest stay without errors and are fixed.
            if (i % 74 == 37) {
                p.MX = 0.01;
                p.MY = 0.015;
            } else if (i % 111 == 0 && i > 0) {
                p.MP = 0.02;
            }
        }
    }
    auto at = [&](int i) -> const TAdjPoint& { return w.Points[static_cast<std::size_t>(i)]; };
    // Lists the neighbours that exist, right, below and the two lower diagonals first. The order
    // matters: distances use the first four, and angles the first and third.
    auto neighbours = [&](int i) {
        std::vector<int> n;
        const int r = i / side, c = i % side;
        for (auto [dr, dc] : {std::pair{0, 1}, {1, 0}, {1, 1}, {1, -1}, {0, -1}, {-1, 0}, {-1, -1}, {-1, 1}}) {
            const int rr = r + dr, cc = c + dc, j = rr * side + cc;
            if (rr >= 0 && cc >= 0 && cc < side && j < points) n.push_back(j);
        }
        return n;
    };
    // Azimuth in grads, from the same coordinates that the adjustment starts with, so its shifts
    // stay small.
    auto azimuthG = [&](int i, int j) {
        return static_cast<double>(Azimuth(at(j).X - at(i).X, at(j).Y - at(i).Y)) * 200 / kPi;
    };
    int dist = 0, dir = 0, ang = 0;
    for (int i = 0; i < points; ++i) {
        const std::vector<int> n = neighbours(i);
        // At the border the first four can include neighbours to the left or above, so some pairs
        // are measured twice. The four corners have three neighbours: 496 * 4 + 4 * 3 = 1996
        // distances.
        for (std::size_t k = 0; k < 4 && k < n.size() && dist < 2400; ++k) {
            TAdjDistance& d = w.Distances[static_cast<std::size_t>(dist++)];
            d.FromPoint = at(i).Number;
            d.ToPoint = at(n[k]).Number;
            d.Value = std::hypot(at(n[k]).X - at(i).X, at(n[k]).Y - at(i).Y) + noise(rng);
            d.M = 0.005;
        }
        // Two of every five points make 200 stations. With at most eight neighbours each they stay
        // under 1700 rows, so none loses its directions.
        if (i % 5 < 2)
            for (int j : n) {
                if (dir == 1700) break;
                TAdjDirection& d = w.Directions[static_cast<std::size_t>(dir++)];
                d.Station = at(i).Number;
                d.Target = at(j).Number;
                // The offset of -12.345 is left for the orientation unknown of the station to
                // absorb. Adding 400 before fmod keeps the value from going negative: azimuth 5
                // gives 392.655.
                d.Value = std::fmod(azimuthG(i, j) + 400 - 12.345 + noise(rng), 400);
                d.M = 0.001;
            }
        if (i % 7 == 3 && n.size() >= 3 && ang < kAngleRows) {
            TAdjAngle& a = w.Angles[static_cast<std::size_t>(ang++)];
            a.LeftTarget = at(n[0]).Number;
            a.Station = at(i).Number;
            a.RightTarget = at(n[2]).Number;
            // The difference can be as low as -400, and fmod keeps the sign, so full circles are
            // added first: from 250 to 50 it gives 600, and then 200.
            a.Value = std::fmod(azimuthG(i, n[2]) - azimuthG(i, n[0]) + 800 + noise(rng), 400);
            a.M = 0.0015;
        }
    }
    // Adds distances between every second point while rows are free: 249 more, 2245 in all.
    for (int i = 0; dist < 2400 && i + 2 < points; i += 2) {
        TAdjDistance& d = w.Distances[static_cast<std::size_t>(dist++)];
        d.FromPoint = at(i).Number;
        d.ToPoint = at(i + 2).Number;
        d.Value = std::hypot(at(i + 2).X - at(i).X, at(i + 2).Y - at(i).Y) + noise(rng);
        d.M = 0.005;
    }
    w.CountRows();
    return w;
}

double weightOf(double m) {
    // An error of 0 would divide by zero; an ordinary 0.005 gives a weight of 40000.
    const double e = m <= 1e-6 ? 1e-5 : m;  // a fixed value weighs 1e10
    return 1 / (e * e);
}

// A control point's coordinate error: MX or MY, else MP / sqrt 2, else fixed.
double controlError(const TAdjPoint& p, bool y) {
    const double m = y ? p.MY : p.MX;
    if (Present(m)) return m;
    // MP covers both coordinates, so each gets its share: 0.02 gives about 0.01414. The 0 for a
    // fixed point becomes the largest weight in weightOf() and keeps its equation out of sumPvv.
    return Present(p.MP) ? p.MP / std::sqrt(2.0) : 0;
}

// N = L L^T of a dense matrix; the inverse as L^-T L^-1. L keeps within
// N's envelope (the first entry of each row), so the sums start there.
class DenseInverse {
public:
    // False at a pivot that is not positive.
    bool Factor(const std::vector<Real>& a, int n) {
        // a is the full matrix by rows, n by n, of which only the lower triangle is read. Solve()
        // and Q() need a call that returned true.
        n_ = n;
        const std::size_t m = static_cast<std::size_t>(n);
        first_.assign(m, 0);
        for (std::size_t i = 0; i < m; ++i)
            while (first_[i] < i && a[i * m + first_[i]] == 0) ++first_[i];
        l_.assign(m * m, 0);
        Real* l = l_.data();
        for (std::size_t i = 0; i < m; ++i) {
            Real* li = l + i * m;
            for (std::size_t j = first_[i]; j <= i; ++j) {
                const Real* lj = l + j * m;
                Real s = a[i * m + j];
                // Before either row's first entry one factor is zero, so the sum can start at the
                // later of the two.
                for (std::size_t k = std::max(first_[i], first_[j]); k < j; ++k) s -= li[k] * lj[k];
                if (i == j) {
                    // Written as a negation so that a NaN pivot is refused too.
                    if (!(s > 0)) return false;
                    li[i] = std::sqrt(s);
                } else {
                    li[j] = s / lj[j];
                }
            }
        }
        // Row c of t_ is column c of L^-1.
        t_.assign(m * m, 0);
        for (std::size_t c = 0; c < m; ++c) {
            Real* x = t_.data() + c * m;
            x[c] = 1 / l[c * m + c];
            for (std::size_t i = c + 1; i < m; ++i) {
                const Real* li = l + i * m;
                Real s = 0;
                // Solves L x = unit vector c, where x is zero above c. Keeping the columns as rows
                // lets the sums here and in Q() run through adjacent memory.
                for (std::size_t k = std::max(c, first_[i]); k < i; ++k) s += li[k] * x[k];
                x[i] = -s / li[i];
            }
        }
        return true;
    }
    // One element of the inverse, the product of columns i and j of L^-1. Both are zero above
    // their own index, so the sum starts at the larger one.
    Real Q(int i, int j) const {
        const std::size_t m = static_cast<std::size_t>(n_);
        const Real *a = t_.data() + static_cast<std::size_t>(i) * m, *b = t_.data() + static_cast<std::size_t>(j) * m;
        Real s = 0;
        for (std::size_t k = static_cast<std::size_t>(std::max(i, j)); k < m; ++k) s += a[k] * b[k];
        return s;
    }
    // Works on its own copy of b: first L y = b from the top, then L^T x = y from the bottom. The
    // second pass reads L by columns, where first_ does not help, and runs over the zeros.
    std::vector<Real> Solve(std::vector<Real> b) const {
        const std::size_t m = static_cast<std::size_t>(n_);
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t k = first_[i]; k < i; ++k) b[i] -= l_[i * m + k] * b[k];
            b[i] /= l_[i * m + i];
        }
        for (std::size_t i = m; i-- > 0;) {
            for (std::size_t k = i + 1; k < m; ++k) b[i] -= l_[k * m + i] * b[k];
            b[i] /= l_[i * m + i];
        }
        return b;
    }

private:
    int n_ = 0;
    std::vector<std::size_t> first_;
    std::vector<Real> l_, t_;
};

struct Dense {
    std::vector<Equation> equations;  // observations in table order, then the control coordinates
    DenseInverse inverse;
    // Shifts and orientation unknowns in the order of the parameters, as XParam() numbers them.
    std::vector<Real> x;
    double sumPvv = 0;
    Real Q(int i, int j) const { return inverse.Q(i, j); }
};

// Changes w: PrepareHorizontalLayout() sets the parameter numbers that the equations and XParam()
// use, so it must come first. The caller passes a copy kept for this purpose.
Dense solveDense(Twyrownania& w) {
    Dense r;
    EXPECT_TRUE(w.PrepareHorizontalLayout());
    const int n = w.ParameterCount;
    for (int k = 0; k < w.DistanceCount; ++k)
        if (w.Distances[static_cast<std::size_t>(k)].Complete()) r.equations.push_back(w.DistanceEquation(k));
    for (int k = 0; k < w.DirectionCount; ++k)
        if (w.Directions[static_cast<std::size_t>(k)].Complete()) r.equations.push_back(w.DirectionEquation(k));
    for (int k = 0; k < w.AngleCount; ++k)
        if (w.Angles[static_cast<std::size_t>(k)].Complete()) r.equations.push_back(w.AngleEquation(k));
    for (int k = 0; k < w.PointCount; ++k) {
        const TAdjPoint& p = w.Points[static_cast<std::size_t>(k)];
        if (p.IsControl != 1) continue;
        for (int y = 0; y < 2; ++y) {
            Equation e;
            // A control coordinate enters as an observation of its own shift, with coefficient 1
            // and the weight of its error.
            e.Terms = {{1.0, w.XParam(k) + y}};
            e.APrioriError = controlError(p, y == 1);
            r.equations.push_back(e);
        }
    }
    const std::size_t m = static_cast<std::size_t>(n);
    std::vector<Real> nm(m * m, 0), b(m, 0);
    // Each equation adds its share to N = A^T P A and to the right-hand side A^T P l.
    for (const Equation& e : r.equations) {
        const Real p = weightOf(e.APrioriError);
        for (const Term& s : e.Terms) {
            b[static_cast<std::size_t>(s.Param)] += s.Coef * p * static_cast<Real>(e.FreeTerm);
            for (const Term& t : e.Terms)
                nm[static_cast<std::size_t>(s.Param) * m + static_cast<std::size_t>(t.Param)] +=
                    static_cast<Real>(s.Coef) * t.Coef * p;
        }
    }
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(r.inverse.Factor(nm, n));
    r.x = r.inverse.Solve(b);
    for (const Equation& e : r.equations) {
        Real v = -static_cast<Real>(e.FreeTerm);
        for (const Term& t : e.Terms) v += t.Coef * r.x[static_cast<std::size_t>(t.Param)];
        // Fixed coordinates have error 0 and are left out, which also avoids a division by zero.
        if (e.APrioriError > 0) r.sumPvv += static_cast<double>(v * v) / (e.APrioriError * e.APrioriError);
    }
    return r;
}

// The cofactor of an adjusted observation, a Q a^T, over the few parameters its equation has.
Real cofactor(const Dense& d, const Equation& e) {
    Real s = 0;
    for (const Term& a : e.Terms)
        for (const Term& b : e.Terms) s += a.Coef * d.Q(a.Param, b.Param) * b.Coef;
    return s;
}

// Relative to the value, or to `scale` where the value is smaller.
void expectClose(double actual, double expected, double scale, const std::string& what) {
    // With scale 0 the check is purely relative, and an expected 0 must be met exactly. With scale
    // 0.01, a shift smaller than a centimetre may differ by 1e-11.
    EXPECT_LE(std::fabs(actual - expected), kTolerance * std::max(std::fabs(expected), scale))
        << what << ": " << actual << " against " << expected;
}

TEST(AdjustLargeNetworkTest, MatchesTheDenseSolution) {
    const Twyrownania given = network();
    Twyrownania reference = given;
    const Dense d = solveDense(reference);
    // Two coordinates for each of 500 points and one orientation for each of 200 stations.
    ASSERT_EQ(reference.ParameterCount, 1200);

    Twyrownania w = given;
    w.AdjustHorizontal();
    ASSERT_FALSE(w.Stop) << w.LastMessage;
    ASSERT_EQ(w.ParameterCount, 1200);
    ASSERT_EQ(w.EquationCount, static_cast<int>(d.equations.size()));
    // The control equations are in EquationCount, so they count towards the redundancy.
    const double f = static_cast<double>(w.EquationCount - w.ParameterCount);
    const double m0 = std::sqrt(d.sumPvv / f);
    expectClose(w.M0, m0, 0, "m0");

    int weighted = 0, fixed = 0;
    for (int k = 0; k < given.PointCount; ++k) {
        const TAdjPoint &p = w.Points[static_cast<std::size_t>(k)], &g = given.Points[static_cast<std::size_t>(k)];
        // The number comes from the copy that solveDense() prepared, since d.x and d.Q are in that
        // order.
        const int x = reference.XParam(k);
        const std::string lp = " of point " + g.Number;
        // The shift from the given coordinates, relative to a centimetre: a
        // double of 1e4 m holds 2e-12 m.
        expectClose(p.XAdj - g.X, static_cast<double>(d.x[static_cast<std::size_t>(x)]), 0.01, "dX" + lp);
        expectClose(p.YAdj - g.Y, static_cast<double>(d.x[static_cast<std::size_t>(x) + 1]), 0.01, "dY" + lp);
        if (g.IsControl == 1 && !Present(g.MX) && !Present(g.MP)) {
            ++fixed;
            // For a fixed point the engine gives exactly 0, while the dense solution has a tiny
            // value from its finite weight, so the two are not compared.
            EXPECT_EQ(p.MXAdj, 0) << lp;
            EXPECT_EQ(p.EllipseA, 0) << lp;
            continue;
        }
        if (g.IsControl == 1) ++weighted;
        Block block;
        block << d.Q(x, x), d.Q(x, x + 1), d.Q(x + 1, x), d.Q(x + 1, x + 1);
        expectClose(p.MXAdj, m0 * std::sqrt(static_cast<double>(block(0, 0))), 0, "mx" + lp);
        expectClose(p.MYAdj, m0 * std::sqrt(static_cast<double>(block(1, 1))), 0, "my" + lp);
        expectClose(p.MPAdj, m0 * std::sqrt(static_cast<double>(block.trace())), 0, "mp" + lp);
        // The ellipse from the eigenvalues and the major axis of the block.
        const Eigen::SelfAdjointEigenSolver<Block> eig(block);
        // Eigen returns the eigenvalues in increasing order, so the second one and its column
        // belong to the major axis.
        const Real major = eig.eigenvalues()[1], minor = eig.eigenvalues()[0];
        expectClose(p.EllipseA, m0 * std::sqrt(static_cast<double>(major)), 0, "A" + lp);
        expectClose(p.EllipseB, m0 * std::sqrt(static_cast<double>(minor)), 0, "B" + lp);
        const Eigen::Matrix<Real, 2, 1> axis = eig.eigenvectors().col(1);
        double az = static_cast<double>(Azimuth(axis[0], axis[1])) * 200 / kPi;
        // The sign of an eigenvector is arbitrary, so the axis is known only modulo 200 grads.
        az = std::fmod(az, 200.0);
        // 0 and 200 are the same axis; the nearer the ellipse to a circle,
        // the less its axis is determined.
        const double gap = std::fabs(p.EllipseAz - az);
        // The allowance grows as the axes become alike: with eigenvalues 4 and 1 the scale is 200
        // * 4 / 3, about 267 grads, or 2.7e-7 after the tolerance.
        expectClose(std::min(gap, 200 - gap), 0, static_cast<double>(200 * major / (major - minor)), "azimuth" + lp);
    }
    // The five are the points with index 0, 74, 148, 296 and 370; the other nine control points
    // have errors of their own.
    EXPECT_EQ(fixed, 5);
    EXPECT_EQ(weighted, 9);

    std::size_t e = 0;
    // Each call takes the next dense equation, so the loops below must visit distances, directions
    // and angles in the order of solveDense() and skip the same incomplete rows.
    auto observation = [&](double correction, double madj, const std::string& what) {
        const Equation& q = d.equations[e++];
        Real v = -static_cast<Real>(q.FreeTerm);
        for (const Term& t : q.Terms) v += t.Coef * d.x[static_cast<std::size_t>(t.Param)];
        // Corrections near zero are compared on a scale of 1e-6, as a relative check would fail on
        // rounding alone.
        expectClose(correction, static_cast<double>(v), 1e-6, "v of " + what);
        expectClose(madj, m0 * std::sqrt(static_cast<double>(cofactor(d, q))), 0, "m of " + what);
    };
    for (int k = 0; k < w.DistanceCount; ++k) {
        const TAdjDistance& o = w.Distances[static_cast<std::size_t>(k)];
        if (o.Complete()) observation(o.Correction, o.MAdj, "distance " + std::to_string(k + 1));
    }
    for (int k = 0; k < w.DirectionCount; ++k) {
        const TAdjDirection& o = w.Directions[static_cast<std::size_t>(k)];
        if (o.Complete()) observation(o.Correction, o.MAdj, "direction " + std::to_string(k + 1));
    }
    int angles = 0;
    for (int k = 0; k < w.AngleCount; ++k) {
        const TAdjAngle& o = w.Angles[static_cast<std::size_t>(k)];
        if (!o.Complete()) continue;
        ++angles;
        observation(o.Correction, o.MAdj, "angle " + std::to_string(k + 1));
    }
    // Makes sure that angles were really part of the comparison.
    EXPECT_GT(angles, 50);
}

}  // namespace largenetwork_detail
}  // namespace kavro::adjust
