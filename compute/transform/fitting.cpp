/*
 * Fits a similarity or an affine transformation to the complete adjustment rows, then carries
 * points through it. The Transform functions run the whole path: fit, apply to the points, then
 * residuals by row. Both fits work on coordinates reduced to a centre, and the parameters keep
 * that centre, because the apply and residual steps subtract it before multiplying. A failed fit
 * is reported by status, with the output points set to NoValue.
 */
#include "compute/transform/fitting.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace kavro::transform {

namespace {

// 200 / pi, which turns radians into grads.
constexpr double Rho = 63.66197724;

// The result points into rows, so it is valid only while that vector stays unchanged. Positions in
// it no longer match row numbers once a row is skipped, which is why residuals are computed over
// rows instead.
std::vector<const AdjustmentPoint*> completeRows(const std::vector<AdjustmentPoint>& rows) {
    std::vector<const AdjustmentPoint*> out;
    for (const AdjustmentPoint& r : rows)
        if (r.complete()) out.push_back(&r);
    return out;
}

// Mean in two passes, so that the mean of large coordinates is exact to the
// last bit that matters.
template <class Get>
double mean(const std::vector<const AdjustmentPoint*>& pts, Get get) {
    double s = 0;
    for (const AdjustmentPoint* p : pts) s += get(*p);
    const double m = s / static_cast<double>(pts.size());
    double c = 0;
    // The second pass adds up deviations from the first mean. These are small, so they recover
    // digits lost in the large sum. The list must not be empty, as its size is the divisor.
    for (const AdjustmentPoint* p : pts) c += get(*p) - m;
    return m + c / static_cast<double>(pts.size());
}

// True when every primary point lies within rounding of the first one.
bool coincident(const std::vector<const AdjustmentPoint*>& pts, double q) {
    // The tolerance grows with the largest coordinate, but not below that for 1. At 5,000,000 it
    // is 5e-6, so two points count as coincident when q, their squared distance, is at most 5e-11,
    // about 7e-6 apart.
    double scale = 1;
    for (const AdjustmentPoint* p : pts) scale = std::max({scale, std::fabs(p->Xp), std::fabs(p->Yp)});
    const double tol = 1e-12 * scale;
    // Written as a negated comparison so that a NaN in q also counts as coincident.
    return !(q > static_cast<double>(pts.size()) * tol * tol);
}

// Computed minus given, from the reduced coordinates.
Residual affineResidual(const AffineParameters& a, const AdjustmentPoint& p) {
    // Relies on the centroids being filled in, as FitAffine does; it does not look at the centred
    // flag.
    const double dX = p.Xp - a.cXp, dY = p.Yp - a.cYp;
    return {(a.a2 * dX + a.a3 * dY) - (p.Xw - a.cXw), (a.b2 * dX + a.b3 * dY) - (p.Yw - a.cYw)};
}

void fillNoValue(std::size_t n, std::vector<PlanePoint>& out) { out.assign(n, PlanePoint{}); }

}  // namespace

std::size_t CountComplete(const std::vector<AdjustmentPoint>& rows) {
    return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const AdjustmentPoint& r) { return r.complete(); }));
}

double RotationGrads(double u, double v) {
    // For u = v = 1 this gives 50 grads, and so does u = v = -1, since only the quotient counts.
    if (v != 0) return std::atan(u / v) * Rho;
    return u > 0 ? 100.0 : 300.0;
}

AffineParameters HelmertAsAffine(const HelmertParameters& h) {
    AffineParameters a;
    // Multiplying out the centred form Xbw + v * (X - Xbp) - u * (Y - Ybp) leaves this constant.
    // The centroids are copied as well, so ApplyAffine can still take the centred path.
    a.a1 = h.Xbw - h.Xbp * h.v + h.Ybp * h.u;
    a.a2 = h.v;
    a.a3 = -h.u;
    a.b1 = h.Ybw - h.Xbp * h.u - h.Ybp * h.v;
    a.b2 = h.u;
    a.b3 = h.v;
    a.m = h.mt;
    a.centred = true;
    a.cXp = h.Xbp;
    a.cYp = h.Ybp;
    a.cXw = h.Xbw;
    a.cYw = h.Ybw;
    return a;
}

FitStatus FitHelmert(const std::vector<AdjustmentPoint>& rows, const HelmertOptions& opt, HelmertParameters& out) {
    // Cleared even when the fit fails; the other fields of out keep their old values on failure.
    out.mx = out.my = out.mt = 0;
    const std::vector<const AdjustmentPoint*> pts = completeRows(rows);
    const std::size_t n = pts.size();
    if (n == 0) return FitStatus::TooFewPoints;
    if (n == 1) {
        // One point fixes only the shift, so rotation and scale must be given. With u and v both
        // 0, the scale would be 0 and every point would land on the same spot.
        if (opt.givenU == 0 && opt.givenV == 0) return FitStatus::TooFewPoints;
        out.Xbp = pts[0]->Xp;
        out.Ybp = pts[0]->Yp;
        out.Xbw = pts[0]->Xw;
        out.Ybw = pts[0]->Yw;
        out.u = opt.givenU;
        out.v = opt.givenV;
    } else if (n == 2) {
        const double dXp = pts[1]->Xp - pts[0]->Xp, dYp = pts[1]->Yp - pts[0]->Yp;
        const double dXw = pts[1]->Xw - pts[0]->Xw, dYw = pts[1]->Yw - pts[0]->Yw;
        const double q = dXp * dXp + dYp * dYp;
        if (coincident(pts, q)) return FitStatus::Singular;
        // Two points give an exact solution. A primary step of (1, 0) with a secondary step of (0,
        // 2) gives q = 1, u = 2, v = 0, hence r = 2 and E = 100.
        out.u = (dXp * dYw - dYp * dXw) / q;
        out.v = (dXp * dXw + dYp * dYw) / q;
        out.Xbp = pts[0]->Xp;
        out.Ybp = pts[0]->Yp;
        out.Xbw = pts[0]->Xw;
        out.Ybw = pts[0]->Yw;
    } else {
        const double Xbp = mean(pts, [](const AdjustmentPoint& p) { return p.Xp; });
        const double Ybp = mean(pts, [](const AdjustmentPoint& p) { return p.Yp; });
        const double Xbw = mean(pts, [](const AdjustmentPoint& p) { return p.Xw; });
        const double Ybw = mean(pts, [](const AdjustmentPoint& p) { return p.Yw; });
        // The two-parameter least squares on the reduced coordinates; its
        // normal matrix is q times the identity.
        Eigen::MatrixXd A(2 * n, 2);
        Eigen::VectorXd l(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const double dXp = pts[i]->Xp - Xbp, dYp = pts[i]->Yp - Ybp;
            const Eigen::Index k = static_cast<Eigen::Index>(2 * i);
            // Each point adds two equations, dXw = v * dXp - u * dYp and dYw = v * dYp + u * dXp.
            // The two columns are orthogonal and equally long, so dividing by q below replaces a
            // matrix solve.
            A(k, 0) = dXp;   // v
            A(k, 1) = -dYp;  // u
            A(k + 1, 0) = dYp;
            A(k + 1, 1) = dXp;
            l(k) = pts[i]->Xw - Xbw;
            l(k + 1) = pts[i]->Yw - Ybw;
        }
        const double q = A.col(0).squaredNorm();
        if (coincident(pts, q)) return FitStatus::Singular;
        const Eigen::Vector2d x = (A.transpose() * l) / q;
        out.v = x(0);
        out.u = x(1);
        out.Xbp = Xbp;
        out.Ybp = Ybp;
        out.Xbw = Xbw;
        out.Ybw = Ybw;
    }
    out.r = std::sqrt(out.u * out.u + out.v * out.v);
    out.E = RotationGrads(out.u, out.v);
    return FitStatus::Ok;
}

PlanePoint ApplyHelmert(const HelmertParameters& h, PlanePoint p) {
    // One absent coordinate makes both results absent, since each output depends on both inputs.
    if (!present(p.X) || !present(p.Y)) return {};
    const double dX = p.X - h.Xbp, dY = p.Y - h.Ybp;
    return {h.Xbw + (h.v * dX - h.u * dY), h.Ybw + (h.u * dX + h.v * dY)};
}

HelmertResult TransformHelmert(const std::vector<AdjustmentPoint>& rows, const HelmertOptions& opt,
                               const std::vector<PlanePoint>& points, std::vector<PlanePoint>& out) {
    HelmertResult res;
    // Sized before the fit, so a failed result also has one entry per row, all NoValue.
    res.residuals.assign(rows.size(), Residual{});
    res.status = FitHelmert(rows, opt, res.params);
    if (res.status != FitStatus::Ok) {
        fillNoValue(points.size(), out);
        return res;
    }
    HelmertParameters& h = res.params;
    out.resize(points.size());
    // out must be a different vector from points: the correction below still reads the primary
    // coordinates after out has been filled.
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = ApplyHelmert(h, points[i]);

    const std::size_t n = CountComplete(rows);
    // One or two points are met exactly, so there is nothing to estimate: residuals stay NoValue,
    // mean errors stay 0 and no correction is made.
    if (n <= 2) return res;
    double sx = 0, sy = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AdjustmentPoint& r = rows[i];
        if (!r.complete()) continue;
        const double dX = r.Xp - h.Xbp, dY = r.Yp - h.Ybp;
        Residual& e = res.residuals[i];
        e.vX = (h.v * dX - h.u * dY) - (r.Xw - h.Xbw);
        e.vY = (h.u * dX + h.v * dY) - (r.Yw - h.Ybw);
        sx += e.vX * e.vX;
        sy += e.vY * e.vY;
    }
    const double d = opt.divideByNMinus2 ? static_cast<double>(n - 2) : static_cast<double>(n);
    h.mx = std::sqrt(sx / d);
    h.my = std::sqrt(sy / d);
    h.mt = std::sqrt(h.mx * h.mx + h.my * h.my);
    if (!opt.hausbrandt) return res;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!present(out[k].X)) continue;
        double sw = 0, swx = 0, swy = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const AdjustmentPoint& r = rows[i];
            if (!r.complete()) continue;
            const double dx = r.Xp - points[k].X, dy = r.Yp - points[k].Y;
            const double d2 = dx * dx + dy * dy;
            // Residuals are weighted by the inverse squared distance: adjustment points 10 and 20
            // away weigh 0.01 and 0.0025, or 4 to 1. The fixed weight avoids dividing by zero when
            // the point lies on an adjustment point.
            const double w = d2 == 0 ? 1000.0 : 1.0 / d2;
            sw += w;
            swx += w * res.residuals[i].vX;
            swy += w * res.residuals[i].vY;
        }
        // Residuals are computed minus given, so the weighted mean is subtracted to move the point
        // towards the given coordinates.
        out[k].X -= swx / sw;
        out[k].Y -= swy / sw;
    }
    return res;
}

FitStatus FitAffine(const std::vector<AdjustmentPoint>& rows, AffineParameters& out) {
    const std::vector<const AdjustmentPoint*> pts = completeRows(rows);
    const std::size_t n = pts.size();
    if (n < 3) return FitStatus::TooFewPoints;
    const double Xp0 = mean(pts, [](const AdjustmentPoint& p) { return p.Xp; });
    const double Yp0 = mean(pts, [](const AdjustmentPoint& p) { return p.Yp; });
    const double Xw0 = mean(pts, [](const AdjustmentPoint& p) { return p.Xw; });
    const double Yw0 = mean(pts, [](const AdjustmentPoint& p) { return p.Yw; });
    // Scale: the mean spread of the primary points, so the design is of order 1.
    double sxx = 0, syy = 0;
    for (const AdjustmentPoint* p : pts) {
        sxx += (p->Xp - Xp0) * (p->Xp - Xp0);
        syy += (p->Yp - Yp0) * (p->Yp - Yp0);
    }
    const double s = (std::sqrt(sxx / static_cast<double>(n - 1)) + std::sqrt(syy / static_cast<double>(n - 1))) / 2;
    // Catches points that all coincide, and a NaN spread, before s is used as a divisor.
    if (!(s > 0) || !std::isfinite(s)) return FitStatus::Singular;
    Eigen::MatrixXd A(static_cast<Eigen::Index>(n), 3);
    // X and Y have the same design matrix, so one decomposition solves both as two right-hand
    // columns.
    Eigen::MatrixXd L(static_cast<Eigen::Index>(n), 2);
    for (std::size_t i = 0; i < n; ++i) {
        const Eigen::Index k = static_cast<Eigen::Index>(i);
        A(k, 0) = 1;
        A(k, 1) = (pts[i]->Xp - Xp0) / s;
        A(k, 2) = (pts[i]->Yp - Yp0) / s;
        L(k, 0) = pts[i]->Xw - Xw0;
        L(k, 1) = pts[i]->Yw - Yw0;
    }
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(A);
    qr.setThreshold(1e-10);
    // Collinear points make the columns of A dependent, so the rank drops below 3. The threshold
    // is relative to the largest pivot, which lets nearly collinear points be refused too.
    if (qr.rank() < 3) return FitStatus::Singular;
    const Eigen::MatrixXd x = qr.solve(L);
    if (!x.allFinite()) return FitStatus::Singular;
    AffineParameters a;
    // The unknowns belong to coordinates divided by s, so dividing by s again gives coefficients
    // for unscaled ones.
    a.a2 = x(1, 0) / s;
    a.a3 = x(2, 0) / s;
    a.b2 = x(1, 1) / s;
    a.b3 = x(2, 1) / s;
    // The constant terms of the centred solution are zero up to rounding;
    // they are kept in the centroids.
    a.cXp = Xp0;
    a.cYp = Yp0;
    a.cXw = Xw0 + x(0, 0);
    a.cYw = Yw0 + x(0, 1);
    a.centred = true;
    a.a1 = a.cXw - a.a2 * Xp0 - a.a3 * Yp0;
    a.b1 = a.cYw - a.b2 * Xp0 - a.b3 * Yp0;
    double ex = 0, ey = 0;
    for (const AdjustmentPoint* p : pts) {
        const Residual e = affineResidual(a, *p);
        ex += e.vX * e.vX;
        ey += e.vY * e.vY;
    }
    // Three points give six equations for six unknowns, so the error is 0 and the divisor n - 3
    // would be zero.
    a.m = n == 3 ? 0.0 : std::sqrt(ex / static_cast<double>(n - 3) + ey / static_cast<double>(n - 3));
    // Assigned only here, so a failed fit leaves the caller's parameters untouched.
    out = a;
    return FitStatus::Ok;
}

PlanePoint ApplyAffine(const AffineParameters& a, PlanePoint p) {
    if (!present(p.X) || !present(p.Y)) return {};
    if (a.centred) {
        const double dX = p.X - a.cXp, dY = p.Y - a.cYp;
        return {a.cXw + (a.a2 * dX + a.a3 * dY), a.cYw + (a.b2 * dX + a.b3 * dY)};
    }
    return {a.a1 + a.a2 * p.X + a.a3 * p.Y, a.b1 + a.b2 * p.X + a.b3 * p.Y};
}

AffineResult TransformAffine(const std::vector<AdjustmentPoint>& rows, const std::vector<PlanePoint>& points,
                             std::vector<PlanePoint>& out) {
    AffineResult res;
    res.residuals.assign(rows.size(), Residual{});
    res.status = FitAffine(rows, res.params);
    if (res.status != FitStatus::Ok) {
        fillNoValue(points.size(), out);
        return res;
    }
    out.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = ApplyAffine(res.params, points[i]);
    // Unlike the Helmert path, residuals are filled even for the minimum number of points, where
    // they are zero up to rounding. No correction is applied to out.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].complete()) continue;
        res.residuals[i] = affineResidual(res.params, rows[i]);
    }
    return res;
}

}  // namespace kavro::transform
