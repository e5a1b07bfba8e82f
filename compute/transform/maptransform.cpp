/*
 * Fits a transformation to the map's adjustment rows and rewrites the map tables with it. Either
 * kind of fit ends up as AffineParameters, so the angle, scale and rewriting code handles a single
 * form. The caller fits first, checks ok(), then passes the affine part to ApplyMapTransformation,
 * which packs it with two angle callbacks and hands it to the map editing code.
 */
#include "compute/transform/maptransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "compute/transform/report.h"
#include "core/edits/mapcoordinates.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::transform {

namespace {

constexpr const char* CrLf = "\r\n";

std::string fixed5(double v) { return FixedText(v, 0, 5); }

std::vector<AdjustmentPoint> adjustmentPoints(const std::vector<MapAdjustmentRow>& rows) {
    std::vector<AdjustmentPoint> out;
    for (const MapAdjustmentRow& r : rows)
        if (r.complete()) out.push_back({r.Xp, r.Yp, r.Xw, r.Yw});
    return out;
}

std::string helmertText(const HelmertParameters& h) {
    return std::string("PARAMETRY TRANSFORMACJI:") + CrLf + std::string(59, '-') + CrLf + "u = " + fixed5(h.u) + "\t" +
           "v = " + fixed5(h.v) + CrLf + "mx = " + fixed5(h.mx) + "\t" + "my = " + fixed5(h.my) + CrLf + "mt = " +
           fixed5(h.mt);
}

// a1 and b1 are millions of metres in the national systems: written whole.
std::string affineText(const AffineParameters& a) {
    return std::string("PARAMETRY TRANSFORMACJI:") + CrLf + std::string(60, '-') + CrLf + "a1 = " + fixed5(a.a1) +
           "\t" + "b1 = " + fixed5(a.b1) + CrLf + "a2 = " + fixed5(a.a2) + "\t" + "b2 = " + fixed5(a.b2) + CrLf +
           "a3 = " + fixed5(a.a3) + "\t" + "b3 = " + fixed5(a.b3) + CrLf +
           "Błąd liniowy transformacji: mt = " + fixed5(a.m);
}

// Direction (sin α, cos α) through the linear part, as atan2(dX', dY').
double imageDirection(const AffineParameters& a, double radians) {
    // An angle of 0 points along Y. Only the linear part is used, because a shift does not turn a
    // direction.
    const double s = std::sin(radians), c = std::cos(radians);
    return std::atan2(a.a2 * s + a.a3 * c, a.b2 * s + a.b3 * c);
}

}  // namespace

MapFit FitMapTransformation(const std::vector<MapAdjustmentRow>& rows, MapFitKind kind) {
    MapFit fit;
    fit.kind = kind;
    const std::vector<AdjustmentPoint> pts = adjustmentPoints(rows);
    fit.points = pts.size();
    if (kind == MapFitKind::Helmert) {
        // FitHelmert could accept one point with given u and v, but none are given here, so two
        // are required. The status is still the default TooFewPoints.
        if (pts.size() < 2) return fit;
        HelmertOptions opt;
        opt.hausbrandt = false;
        opt.divideByNMinus2 = true;
        std::vector<PlanePoint> none;
        // Called with no points to transform, because this function also computes the mean errors,
        // which FitHelmert alone leaves at 0.
        HelmertResult res = TransformHelmert(pts, opt, {}, none);
        fit.status = res.status;
        if (!fit.ok()) return fit;
        fit.helmert = res.params;
        fit.affine = HelmertAsAffine(res.params);
        fit.text = helmertText(fit.helmert);
        return fit;
    }
    if (pts.size() < 3) return fit;
    AffineParameters a;
    fit.status = FitAffine(pts, a);
    if (!fit.ok()) return fit;
    fit.affine = a;
    fit.text = affineText(a);
    return fit;
}

std::string MapFitFailureText(FitStatus status) {
    // Any status other than Singular gets the message about too few points, so call this only
    // after a failed fit.
    return status == FitStatus::Singular
               ? "Punkty dostosowania nie wyznaczają transformacji (leżą na prostej lub pokrywają się)."
               : "Za mało punktów dostosowania do wyznaczenia transformacji.";
}

double MeanScale(const AffineParameters& a) {
    // The inner root is the product of the two lengths and the outer one their geometric mean:
    // lengths 2 and 8 give 4. For a Helmert fit this equals r.
    return std::sqrt(std::sqrt((a.a2 * a.a2 + a.b2 * a.b2) * (a.a3 * a.a3 + a.b3 * a.b3)));
}

std::int32_t TransformTextAngle(const AffineParameters& a, std::int32_t tenths, bool rotateTexts) {
    if (tenths >= 0 && !rotateTexts) return tenths;
    const double alpha = tenths * std::numbers::pi / 1800.0;
    // With a2 = 0, a3 = -1, b2 = 1, b3 = 0, an angle of 0 maps to -900, which is returned as 2700
    // when texts are rotated.
    auto r = static_cast<std::int32_t>(std::lround(imageDirection(a, alpha) * 1800.0 / std::numbers::pi));
    // The sign has to survive, so a negative input gives -3600 to -1. An image of exactly 0
    // becomes -3600, because 0 would read as non-negative.
    if (tenths < 0) return r >= 0 ? r - 3600 : r;
    return r < 0 ? r + 3600 : r;
}

double TransformPointAngle(const AffineParameters& a, double degrees) {
    if (degrees >= 0) return degrees;
    const double r = imageDirection(a, degrees * std::numbers::pi / 180.0) * 180.0 / std::numbers::pi;
    // The same sign rule in degrees and without rounding: the result lies from -360 up to, but not
    // including, 0.
    return r >= 0 ? r - 360.0 : r;
}

MapTransformResult ApplyMapTransformation(Ttabele& t, const AffineParameters& a, bool rotateTexts) {
    MapTransformResult result;
    kavro::edits::MapPlaneTransformation m;
    // A centred fit passes its primary centroid and the shift between centroids, which keeps the
    // numbers small: centroids 5,500,000 and 5,500,120 give SX = 120. Otherwise the centre is the
    // origin and the shift is a1 and b1.
    m.CX = a.centred ? a.cXp : 0;
    m.CY = a.centred ? a.cYp : 0;
    m.SX = a.centred ? a.cXw - a.cXp : a.a1;
    m.SY = a.centred ? a.cYw - a.cYp : a.b1;
    m.A2 = a.a2;
    m.A3 = a.a3;
    m.B2 = a.b2;
    m.B3 = a.b3;
    m.MeanScale = MeanScale(a);
    m.TextAngle = [&](std::int32_t tenths) { return TransformTextAngle(a, tenths, rotateTexts); };
    m.PointAngle = [&](double degrees) { return TransformPointAngle(a, degrees); };

    // The total only sets the length of the progress gauge; the map tables count only when they
    // exist and are open.
    std::int64_t total = t.Points.recordCount();
    if (t.HasMapTables() && t.N.isOpen())
        total += t.N.recordCount() + t.O.recordCount() + t.L.recordCount() + t.CZ.recordCount();
    kavro::ui::ProgressScope progress(static_cast<int>(std::min<std::int64_t>(total, 0x7fffffff)));
    const std::optional<kavro::edits::MapRewriteCounts> counts =
        kavro::edits::TransformMapPlane(t, m, [&](std::int64_t walked) {
            // The gauge takes an int, so the 64-bit count is capped in the same way as the total.
            progress.set(static_cast<int>(std::min<std::int64_t>(walked, 0x7fffffff)));
            return !kavro::ui::current().progressCancelled();
        });
    // An empty result leaves the defaults in place: status Cancelled and zero counts.
    if (!counts) return result;
    result.status = MapTransformStatus::Done;
    // Filled by position, so the order must match the fields of MapTransformCounts.
    result.counts = {counts->Texts, counts->Points, counts->Objects, counts->Vertices, counts->Segments};
    return result;
}

}  // namespace kavro::transform
