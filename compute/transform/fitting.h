#pragma once
// Helmert (similarity) and affine plane transformations fitted on
// adjustment points known in a primary and a secondary system.
#include <cstddef>
#include <vector>

namespace kavro::transform {

inline constexpr double NoValue = 1e20;
inline bool present(double v) { return v > -1e19 && v < 1e19; }

// One adjustment row: primary X, Y and secondary X, Y. Complete when all four
// are present; only complete rows take part in a fit.
struct AdjustmentPoint {
    double Xp = NoValue, Yp = NoValue, Xw = NoValue, Yw = NoValue;
    bool complete() const { return present(Xp) && present(Yp) && present(Xw) && present(Yw); }
};

// A point to transform: primary X, Y in, secondary X, Y out (NoValue when the
// primary point is absent or the fit failed).
struct PlanePoint {
    double X = NoValue, Y = NoValue;
};

// Residuals, computed minus given; NoValue where there is none.
struct Residual {
    double vX = NoValue, vY = NoValue;
};

enum class FitStatus {
    Ok,
    TooFewPoints,  // fewer points than the fit needs (or one point and no given u, v)
    Singular,      // the points do not determine the transformation
};

struct HelmertOptions {
    bool hausbrandt = true;      // correct transformed points by the residuals
    bool divideByNMinus2 = true; // divisor of the mean errors: n - 2, else n
    double givenU = 0, givenV = 0;  // used with exactly one adjustment point
};

struct HelmertParameters {
    double Xbp = 0, Ybp = 0, Xbw = 0, Ybw = 0;
    double u = 0, v = 0, r = 0, E = 0;
    double mx = 0, my = 0, mt = 0;
};

struct AffineParameters {
    // Xw = a1 + a2*X + a3*Y, Yw = b1 + b2*X + b3*Y
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0, a3 = 0, b3 = 0;
    double m = 0;  // linear error
    // Centroids of the fit (primary, secondary); points are transformed
    // relative to them, which keeps large coordinates exact.
    bool centred = false;
    double cXp = 0, cYp = 0, cXw = 0, cYw = 0;
};

// The Helmert result in the affine form.
AffineParameters HelmertAsAffine(const HelmertParameters& h);

// Fits the similarity (centroids, u, v, r, E); mx, my, mt are cleared.
FitStatus FitHelmert(const std::vector<AdjustmentPoint>& rows, const HelmertOptions& opt, HelmertParameters& out);

struct HelmertResult {
    FitStatus status = FitStatus::TooFewPoints;
    HelmertParameters params;
    std::vector<Residual> residuals;  // one per adjustment row
};

// Fits, transforms `points` into `out` (same size), computes residuals, mean
// errors and the Hausbrandt correction. On failure `out` is all NoValue.
HelmertResult TransformHelmert(const std::vector<AdjustmentPoint>& rows, const HelmertOptions& opt,
                               const std::vector<PlanePoint>& points, std::vector<PlanePoint>& out);

// Helmert image of one point (NoValue stays NoValue); no correction.
PlanePoint ApplyHelmert(const HelmertParameters& h, PlanePoint p);

// Least-squares affine fit on centred, scaled coordinates; needs three
// points that are not collinear.
FitStatus FitAffine(const std::vector<AdjustmentPoint>& rows, AffineParameters& out);

struct AffineResult {
    FitStatus status = FitStatus::TooFewPoints;
    AffineParameters params;
    std::vector<Residual> residuals;
};

AffineResult TransformAffine(const std::vector<AdjustmentPoint>& rows, const std::vector<PlanePoint>& points,
                             std::vector<PlanePoint>& out);

PlanePoint ApplyAffine(const AffineParameters& a, PlanePoint p);

// Rotation in grads from u and v: atan(u/v) without quadrant correction;
// 100 or 300 when v is 0.
double RotationGrads(double u, double v);

std::size_t CountComplete(const std::vector<AdjustmentPoint>& rows);

}  // namespace kavro::transform
