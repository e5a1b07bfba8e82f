/*
 * Recomputes observation cells in place from one way of measuring to another. The single-row
 * functions return NoValue when a value cannot be had, and the column commands write only what
 * came out known. ConvertDistances and ConvertVerticals take their direction from the station's
 * present mode and flip it after the loop, because the row functions read that mode too.
 */
#include "compute/tachymetry/conversions.h"

#include <cmath>

namespace kavro::tachy {

namespace {

using geometry::Rho;

// Anything from 1e10 up counts as absent, and so does NaN, for which the comparison is false.
bool known(double v) { return v < 1e10; }
// Keeps infinities, NaN and oversized results out of the cells by turning them into NoValue.
double bounded(double v) { return std::isfinite(v) && std::fabs(v) < 1e15 ? v : NoValue; }
bool inHeightDifferences(const Station& st) { return st.Verticals == VerticalMode::HeightDifference; }

double inGrads(const CalcOptions& o, double v) { return geometry::AngleToGrads(o.Geometry, o.Geometry.AnglesInGrads, v); }
double inUserUnit(const CalcOptions& o, double g) {
    return geometry::GradsToAngle(o.Geometry, o.Geometry.AnglesInGrads, g);
}

}  // namespace

double SlopeDistance(const CalcOptions& o, const Station& st, const ObservationRow& r) {
    if (!known(r.Vertical) && !known(r.Distance)) return NoValue;
    if (st.Distances != DistanceMode::Reduced || !known(r.Vertical) || !known(r.Distance)) return NoValue;
    if (!inHeightDifferences(st)) {
        const double z = FaceOneZenith(o, r.Vertical);
        if (!known(z)) return NoValue;
        // 100 - z is the elevation in grads. With z = 50 and M0 = 0 the cosine is 0.7071, so 10
        // becomes 14.142.
        const double c = std::cos((100 - z - o.M0) / Rho);
        return c == 0 ? NoValue : bounded(r.Distance / c);
    }
    // Here Vertical is already a height difference, so the two are legs of a right triangle: 4 and
    // 3 give 5.
    return bounded(std::sqrt(r.Distance * r.Distance + r.Vertical * r.Vertical));
}

double HeightDifferenceOf(const CalcOptions& o, const Station& st, const ObservationRow& r) {
    if (!known(r.Vertical) || !known(r.Distance)) return NoValue;
    double g = inGrads(o, r.Vertical);
    if (!known(g)) return NoValue;
    const bool zenith = o.Circle == VerticalCircle::Zenith;
    // Folds a reading from the other face: 300 becomes 100, a level sight.
    if (zenith && g > 200) g = 400 - g;
    // Tested before the zenith is turned into an elevation, so a level zenith of 100 still passes
    // and gives 0.
    if (g == 0) return NoValue;
    if (zenith) g = 100 - g;
    if (st.Distances == DistanceMode::Reduced) {
        const double c = std::cos(g / Rho);
        return c == 0 ? NoValue : bounded(r.Distance * std::sin(g / Rho) / c);
    }
    return bounded(r.Distance * std::sin(g / Rho));
}

double VerticalFromHeightDifference(const CalcOptions& o, const Station& st, const ObservationRow& r) {
    if (!known(r.Vertical) || !known(r.Distance) || r.Distance == 0) return NoValue;
    const double y = r.Vertical / r.Distance;
    double a;
    if (st.Distances == DistanceMode::Reduced) {
        a = std::atan(y) * Rho;
    } else {
        // No slope distance is shorter than its height difference, and asin has no value there.
        if (std::fabs(y) > 1) return NoValue;
        a = std::asin(y) * Rho;
    }
    // An elevation of -10 becomes 110 as a zenith and 390 as a vertical angle.
    if (o.Circle == VerticalCircle::Zenith) a = 100 - a;
    else if (a < 0) a += 400;
    return bounded(inUserUnit(o, a));
}

ConversionResult ConvertDistances(const CalcOptions& o, Station& st) {
    ConversionResult res;
    const int n = st.Rows.LeadingDirectionRows();
    if (n == 0) return res;
    const bool toSlope = st.Distances == DistanceMode::Reduced;
    for (int k = 1; k <= n; ++k) {
        ObservationRow& row = st.Rows[k];
        // Written as negated comparisons so that NaN is skipped too. A skipped row counts neither
        // as changed nor as failed.
        if (!(row.Distance <= 1e15) || !(row.Vertical <= 1e15)) continue;
        const double d = toSlope ? SlopeDistance(o, st, row) : HorizontalDistance(o, st, row);
        if (!known(d)) {
            res.FailedRows.push_back(k);
            continue;
        }
        row.Distance = d;
        ++res.RowsChanged;
    }
    // The mode flips even if some rows failed, so FailedRows is what tells which cells still hold
    // the old kind.
    st.Distances = toSlope ? DistanceMode::Spatial : DistanceMode::Reduced;
    res.ModeFlipped = true;
    return res;
}

ConversionResult ConvertVerticals(const CalcOptions& o, Station& st) {
    ConversionResult res;
    const int n = st.Rows.LeadingDirectionRows();
    if (n == 0) return res;
    const bool toAngles = inHeightDifferences(st);
    for (int k = 1; k <= n; ++k) {
        ObservationRow& row = st.Rows[k];
        if (!(row.Distance < NoValue) || !(row.Vertical <= 1e15)) continue;
        const double v = toAngles ? VerticalFromHeightDifference(o, st, row) : HeightDifferenceOf(o, st, row);
        if (!known(v)) {
            res.FailedRows.push_back(k);
            continue;
        }
        row.Vertical = v;
        ++res.RowsChanged;
    }
    st.Verticals = toAngles ? VerticalMode::Zenith : VerticalMode::HeightDifference;
    res.ModeFlipped = true;
    return res;
}

ConversionResult ConvertAnglesToGrads(const CalcOptions& o, Station& st, bool decimalItem) {
    ConversionResult res;
    const int n = st.Rows.LeadingDirectionRows();
    geometry::GeometryOptions degrees = o.Geometry;
    // The readings are taken as degrees whatever unit the user has set; only this copy of the
    // options is changed.
    degrees.AnglesInGrads = false;
    auto convert = [&](double v) {
        // 90 degrees give 100 grads. Values over 1000, the absent marker among them, become
        // NoValue.
        if (decimalItem) return v > 1000 ? NoValue : v / 0.9;
        return geometry::AngleToGrads(degrees, false, v);
    };
    const bool verticals = !inHeightDifferences(st);
    for (int k = 1; k <= n; ++k) {
        ObservationRow& row = st.Rows[k];
        row.Direction = convert(row.Direction);
        if (verticals && known(row.Vertical)) row.Vertical = convert(row.Vertical);
        ++res.RowsChanged;
    }
    return res;
}

ConversionResult AddToColumn(Station& st, Column column, double value) {
    ConversionResult res;
    if (value == 0 || !std::isfinite(value)) return res;
    for (int k = 1; k <= kMaxRows; ++k) {
        ObservationRow& row = st.Rows[k];
        // Unused rows are stepped over without ending the loop, unlike the other commands, which
        // stop at the first row without a direction.
        if (row.Number.empty() && !(row.Direction < NoValue)) continue;
        double* cell = column == Column::Distance    ? &row.Distance
                       : column == Column::Direction ? &row.Direction
                       : column == Column::Vertical  ? &row.Vertical
                                                     : &row.TargetHeight;
        if (!(*cell < NoValue)) continue;
        *cell = bounded(*cell + value);
        ++res.RowsChanged;
    }
    return res;
}

bool OffsetToPolar(const CalcOptions& o, ObservationRow& row, double e) {
    if (e == 0 || !std::isfinite(e) || !(row.Distance <= 1e15) || !(row.Direction <= 1e15) || row.Distance == 0)
        return false;
    const double d = row.Distance;
    // The turn is in grads: d = 10 and e = 10 give 50, and the distance becomes 14.142.
    const double a = std::atan(std::fabs(e) / d) * 200 / M_PI;
    double g = inGrads(o, row.Direction);
    if (!known(g)) return false;
    g += e >= 0 ? a : -a;
    // Brings the direction back into the circle: 390 + 50 = 440 becomes 40, and 10 - 50 = -40
    // becomes 360.
    if (g > 400) g -= 400;
    if (g < 0) g += 400;
    row.Direction = inUserUnit(o, g);
    row.Distance = std::sqrt(d * d + e * e);
    return true;
}

}  // namespace kavro::tachy
