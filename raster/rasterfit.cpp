/*
 * Turns the rows of control points into a Helmert or affine fit, with residuals, mean errors,
 * display texts and result keys. ComputeRasterFit first reduces the rows to a list of usable
 * points, hands it to the solver of the chosen kind and publishes the result only when it is
 * finite throughout. The residuals carry no row numbers: they follow the order of the usable rows,
 * and RefillResiduals depends on that order to bring them back into the table. Rows must therefore
 * not be reordered or edited between the two calls.
 */
#include "raster/rasterfit.h"

#include <cmath>
#include <exception>

#include "compute/transform/fitting.h"
#include "core/services/textformat.h"
#include "platform/ini/inifile.h"

namespace kavro::raster {

namespace {

namespace tr = kavro::transform;

// Keeps the order of the rows, so residual k of a fit belongs to the k-th usable row. Unusable
// rows leave no gap in the list.
std::vector<tr::AdjustmentPoint> fitList(const FitRows& rows) {
    std::vector<tr::AdjustmentPoint> pts;
    for (const TFitPoint& r : rows)
        if (r.Usable()) pts.push_back({r.RasterX, r.RasterY, r.TerrainX, r.TerrainY});
    return pts;
}

// One NaN or infinity among the values is enough for false.
bool allFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

std::string hyphens(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

const char* const kCrLf = "\r\n";

void helmertTexts(RasterFit& f) {
    const std::string head = "PARAMETRY WPASOWANIA RASTRA:";
    const std::string body = std::string(kCrLf) + "u = " + FitNumberText(f.u) + "\tv = " + FitNumberText(f.v) + kCrLf +
                             "mx = " + FitNumberText(f.mx) + "\tmy = " + FitNumberText(f.my) + kCrLf +
                             "mt = " + FitNumberText(f.mt);
    // The two texts differ in the length of the rule alone, 59 hyphens against 55; the body brings
    // its own leading line break.
    f.text = head + kCrLf + hyphens(59) + body;
    f.boxText = head + kCrLf + hyphens(55) + body;
}

void affineTexts(RasterFit& f) {
    const std::string head = "PARAMETRY WPASOWANIA RASTRA:";
    const std::string a1 = FitNumberText(f.a1), b1 = FitNumberText(f.b1);
    const std::string rest = std::string(kCrLf) + "a2 = " + FitNumberText(f.a2) + "\tb2 = " + FitNumberText(f.b2) +
                             kCrLf + "a3 = " + FitNumberText(f.a3) + "\tb3 = " + FitNumberText(f.b3) + kCrLf +
                             "Błąd liniowy transformacji: mt = " + FitNumberText(f.meanError);
    // Here a1 and b1 are cut to 11 characters, while the box shows them whole: 1234567.12345
    // becomes 1234567.123. The cut drops digits and does not round.
    f.text = head + kCrLf + hyphens(60) + kCrLf + "a1 = " + a1.substr(0, 11) + "\tb1 = " + b1.substr(0, 11) + rest;
    f.boxText = head + kCrLf + hyphens(55) + kCrLf + "a1 = " + a1 + "\tb1 = " + b1 + rest;
}

FitOutcome fitHelmert(const std::vector<tr::AdjustmentPoint>& pts, RasterFit& f) {
    if (pts.size() < 2) return FitOutcome::TooFewPoints;
    tr::HelmertOptions opt;
    opt.hausbrandt = false;
    tr::HelmertParameters h;
    if (tr::FitHelmert(pts, opt, h) != tr::FitStatus::Ok) return FitOutcome::Singular;
    // Storing the Helmert result as affine coefficients too lets later steps use a1 to b3 without
    // asking which kind of fit it was.
    const tr::AffineParameters a = tr::HelmertAsAffine(h);
    f.u = h.u;
    f.v = h.v;
    f.a1 = a.a1;
    f.b1 = a.b1;
    f.a2 = a.a2;
    f.b2 = a.b2;
    f.a3 = a.a3;
    f.b3 = a.b3;
    double sx = 0, sy = 0;
    for (const tr::AdjustmentPoint& p : pts) {
        const tr::PlanePoint q = tr::ApplyHelmert(h, {p.Xp, p.Yp});
        const FitResidual e{q.X - p.Xw, q.Y - p.Yw};
        sx += e.dX * e.dX;
        sy += e.dY * e.dY;
        f.residuals.push_back(e);
    }
    // Two points determine the four Helmert parameters exactly, so n - 2 would be a division by
    // zero; the mean errors then stay 0. With 6 points and a sum sx of 0.04, mx = sqrt(0.04 / 4) =
    // 0.1.
    if (pts.size() >= 3) {
        const double d = static_cast<double>(pts.size() - 2);
        f.mx = std::sqrt(sx / d);
        f.my = std::sqrt(sy / d);
        f.mt = std::sqrt(f.mx * f.mx + f.my * f.my);
    }
    f.meanError = f.mt;
    helmertTexts(f);
    return FitOutcome::Ok;
}

// Works like fitHelmert but needs three points for its six coefficients. u, v, mx, my and mt keep
// their zeros.
FitOutcome fitAffine(const std::vector<tr::AdjustmentPoint>& pts, RasterFit& f) {
    if (pts.size() < 3) return FitOutcome::TooFewPoints;
    tr::AffineParameters a;
    if (tr::FitAffine(pts, a) != tr::FitStatus::Ok) return FitOutcome::Singular;
    f.a1 = a.a1;
    f.b1 = a.b1;
    f.a2 = a.a2;
    f.b2 = a.b2;
    f.a3 = a.a3;
    f.b3 = a.b3;
    for (const tr::AdjustmentPoint& p : pts) {
        const tr::PlanePoint q = tr::ApplyAffine(a, {p.Xp, p.Yp});
        f.residuals.push_back({q.X - p.Xw, q.Y - p.Yw});
    }
    // The mean error comes from the solver and is not recomputed from the residuals, as it is for
    // Helmert.
    f.meanError = a.m;
    affineTexts(f);
    return FitOutcome::Ok;
}

}  // namespace

FitRows EmptyFitRows() { return FitRows(static_cast<std::size_t>(kFitRowCount)); }

int CountUsable(const FitRows& rows) {
    int n = 0;
    for (const TFitPoint& r : rows) n += r.Usable() ? 1 : 0;
    return n;
}

std::string FitNumberText(double v) { return FloatToText(5, v); }

FitOutcome ComputeRasterFit(const FitRows& rows, FitKind kind, RasterFit& out) {
    const std::vector<tr::AdjustmentPoint> pts = fitList(rows);
    // Built in a local object, so that each early return below leaves the caller's fit untouched.
    RasterFit f;
    f.kind = kind;
    f.n = static_cast<int>(pts.size());
    const FitOutcome r = kind == FitKind::Helmert ? fitHelmert(pts, f) : fitAffine(pts, f);
    if (r != FitOutcome::Ok) return r;
    // Points far apart in value but close in place can overflow; a fit that
    // is not finite throughout is no fit.
    if (!allFinite({f.a1, f.b1, f.a2, f.b2, f.a3, f.b3, f.u, f.v, f.mx, f.my, f.mt, f.meanError}))
        return FitOutcome::Singular;
    for (const FitResidual& e : f.residuals)
        if (!allFinite({e.dX, e.dY})) return FitOutcome::Singular;
    out = std::move(f);
    return FitOutcome::Ok;
}

// Clears all rows first, so rows behind the stopping point lose old values as well. If rows 1 and
// 3 are usable and row 2 is complete but inactive, row 1 gets pair 0 and row 3 gets pair 1.
void RefillResiduals(FitRows& rows, const std::vector<FitResidual>& residuals) {
    for (TFitPoint& r : rows) r.ResidualX = r.ResidualY = FitNoValue;
    std::size_t k = 0;
    for (TFitPoint& r : rows) {
        if (!r.HasRasterPoint() || !r.HasTerrainPoint()) break;
        // Only rows that took part in the fit own a pair of the list.
        if (!r.Usable()) continue;
        // The list may be shorter than the number of usable rows, or empty when there is no fit;
        // the rows left over stay absent.
        if (k < residuals.size()) {
            r.ResidualX = residuals[k].dX;
            r.ResidualY = residuals[k].dY;
        }
        ++k;
    }
}

// The key T tells the two kinds apart. The affine keys run through a1 to a3 and then b1 to b3,
// unlike the texts, which pair a with b on each line.
std::vector<std::pair<std::string, std::string>> FitResultKeys(const RasterFit& f) {
    if (f.kind == FitKind::Helmert)
        return {{"T", "H"},
                {"u", FitNumberText(f.u)},
                {"v", FitNumberText(f.v)},
                {"mx", FitNumberText(f.mx)},
                {"my", FitNumberText(f.my)},
                {"mt", FitNumberText(f.mt)}};
    return {{"T", "A"},
            {"a1", FitNumberText(f.a1)},
            {"a2", FitNumberText(f.a2)},
            {"a3", FitNumberText(f.a3)},
            {"b1", FitNumberText(f.b1)},
            {"b2", FitNumberText(f.b2)},
            {"b3", FitNumberText(f.b3)},
            {"mta", FitNumberText(f.meanError)}};
}

bool WriteFitResults(const std::string& path, const RasterFit& fit) {
    // Standard exceptions from opening or writing the file end here and become false, so callers
    // need no handler of their own.
    try {
        TIniFile ini(path);
        for (const auto& [key, value] : FitResultKeys(fit)) ini.WriteString("RAS", key, value);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace kavro::raster
