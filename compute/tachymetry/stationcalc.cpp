/*
 * Computes a tachymetric station from its observations: position, height, orientation, coordinates
 * of the observed points, misclosures and the final store. ComputeStation drives the other
 * functions in a fixed order: references are collected and looked up, the station is found,
 * resected or entered, and the axis height and orientation then feed ComputePickets.
 * StationResults carries values from step to step, while the host supplies point tables and
 * dialogs; a missing question callback counts as a refusal. Angles are turned into grads before
 * any trigonometry, and absent values travel as NoValue, so they are tested before use.
 */
#include "compute/tachymetry/stationcalc.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/pointstore/pointstore.h"
#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

namespace kavro::tachy {

namespace {

using geometry::Rho;

constexpr const char* kDashes = "------------------------------------------------------------------------";

// NaN fails this comparison too, so it counts as absent.
bool has(double v) { return v < 1e10; }
// Turns NaN, infinities and magnitudes from 1e15 up into NoValue, so that a failed calculation
// reads as an absent value in later tests.
double finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e15 ? v : NoValue; }
double normalize400(double a) {
    a = std::fmod(a, 400.0);
    if (a < 0) a += 400;
    // Needed for tiny negative angles: -1e-20 + 400 rounds to exactly 400, which has to become 0
    // to stay in the range 0 to below 400.
    if (a >= 400) a -= 400;
    return a;
}
double sinG(double g) { return std::sin(g / Rho); }
double cosG(double g) { return std::cos(g / Rho); }

std::string trimmedNumber(const std::string& s) { return TrimSpaces(s); }

// Pads with blanks on the left, counting characters rather than bytes. The cut to 15 comes first,
// so the subtraction below cannot wrap around.
std::string rightAligned(const std::string& number) {
    const std::string t = text::leftChars(trimmedNumber(number), kNumberLength);
    const std::size_t len = text::lengthInChars(t);
    return std::string(kNumberLength - len, ' ') + t;
}

double toGrads(const CalcOptions& o, double angle) {
    return geometry::AngleToGrads(o.Geometry, o.Geometry.AnglesInGrads, angle);
}

// Reduces a horizontal distance to the projection plane at the given position. Without a position
// the distance comes back unreduced, so callers still get a usable length; only a missing distance
// gives NoValue.
double planeAt(const CalcOptions& o, double X, double Y, double d) {
    if (!has(d)) return NoValue;
    if (!has(X) || !has(Y)) return d;
    return finite(geometry::ReduceDistanceToPlane(o.Geometry, o.Geometry.Zone1965, X, Y,
                                                  o.Geometry.HeightAboveSeaLevel, d));
}

bool heightDifferences(const Station& st) { return st.Verticals == VerticalMode::HeightDifference; }
bool reduced(const Station& st) { return st.Distances == DistanceMode::Reduced; }

// dH of a row from its measured distance: the zenith modes by the angle, the
// height-difference mode less the index error's share over the plane
// horizontal distance (P at px, py).
double rowHeightDifference(const CalcOptions& o, const Station& st, const ObservationRow& r, double px, double py) {
    if (heightDifferences(st)) {
        if (!has(r.Vertical)) return NoValue;
        const double hd = HorizontalDistance(o, st, r);
        if (!has(hd)) return NoValue;
        // The typed value is already a height difference, so only the part caused by the index
        // error M0 is taken off; with M0 = 0 it comes back unchanged.
        return finite(r.Vertical - sinG(o.M0) * planeAt(o, px, py, hd));
    }
    if (!has(r.Vertical) || !has(r.Distance)) return NoValue;
    // Both faces are brought to face one first, so a reading of 300 grads counts as 100. A zenith
    // of exactly 0 is treated as no reading.
    const double z = FaceOneZenith(o, r.Vertical);
    if (!has(z) || z == 0) return NoValue;
    if (reduced(st)) {
        // The distance is horizontal here, so dH is distance times the cotangent of the zenith
        // angle: 100 m at 50 grads with M0 = 0 gives 100 m. A zero sine would divide by zero.
        const double s = sinG(z + o.M0);
        if (s == 0) return NoValue;
        return finite(r.Distance * cosG(z + o.M0) / s);
    }
    // With a slope distance the cosine alone gives dH: 100 m at 50 grads is about 70.71 m.
    return finite(r.Distance * cosG(z + o.M0));
}

std::string fmt(int decimals, double v) { return FloatToText(decimals, v); }

// Writes at a byte offset without a length check, so the record must have its full size before the
// first call; EmptyMisclosureFiles sees to that.
void put(std::string& rec, std::size_t at, double v) { binrec::WriteDouble(rec.data() + at, v); }
void putText(std::string& rec, std::size_t at, const std::string& s, std::size_t capacity) {
    binrec::WriteShortString(rec.data() + at, s, capacity);
}

}  // namespace

// ---- Row functions

double VerticalToZenith(const CalcOptions& o, double v) {
    // Written as a negated comparison so that NaN is refused together with NoValue. The bound
    // applies to the reading in the user's unit, before conversion.
    if (!(v <= 1000)) return NoValue;
    double z = toGrads(o, v);
    if (!has(z)) return NoValue;
    if (o.Circle == VerticalCircle::VerticalAngle) {
        // Angles below the horizon may be read as nearly a full circle: 390 grads becomes -10 and
        // so a zenith of 110, while 10 gives 90.
        if (z > 300) z -= 400;
        z = 100 - z;
    }
    return z;
}

// Mirrors a face two reading onto face one, 290 grads becoming 110. Callers that must know which
// face was used call VerticalToZenith instead, because that is lost here.
double FaceOneZenith(const CalcOptions& o, double v) {
    double z = VerticalToZenith(o, v);
    if (has(z) && z > 200) z = 400 - z;
    return z;
}

// Azimuth in grads from the coordinate differences, dY first. The arctangent covers only half the
// circle, so the signs choose the quadrant: dY = -1, dX = 1 gives -50 from the arctangent and 350
// as the result.
double StationAzimuth(double dY, double dX) {
    // Avoids dividing by zero on the Y axis. Coincident points, with both differences 0, also end
    // up here and give 300.
    if (dX == 0) return dY > 0 ? 100 : 300;
    const double a = std::atan(dY / dX) * Rho;
    if (dY < 0 && dX < 0) return a + 200;
    if (dY < 0 && dX > 0) return 400 - std::fabs(a);
    if (dY >= 0 && dX < 0) return 200 - std::fabs(a);
    return a;
}

// Turns the direction by the angle under which the offset is seen from the station. A positive
// offset increases the reading: offset 1 at distance 1 adds 50 grads. The result is returned in
// the user's unit, like the input.
double OffsetCorrectedDirection(const CalcOptions& o, double offset, double distance, double direction) {
    // Without a usable offset, distance or direction the reading is passed through unchanged, an
    // absent one included, so the caller still has to test the result. A zero distance would
    // divide by zero below.
    if (offset == 0 || !(std::fabs(offset) <= 1e15) || !(distance <= 1e15) || !(direction <= 1e15) || distance == 0)
        return direction;
    const double g = toGrads(o, direction);
    if (!has(g)) return direction;
    const double a = std::atan(std::fabs(offset) / distance) * Rho;
    const double corrected = normalize400(offset > 0 ? g + a : g - a);
    return geometry::GradsToAngle(o.Geometry, o.Geometry.AnglesInGrads, corrected);
}

// Offset and distance are the legs of a right triangle, so 4 m with an offset of 3 m gives 5 m. An
// absent distance is returned as it is.
double OffsetCorrectedDistance(double offset, double distance) {
    if (offset != 0 && std::fabs(offset) <= 1e15 && std::fabs(distance) <= 1e15)
        return std::sqrt(distance * distance + offset * offset);
    return distance;
}

// Averages two readings of the same target in grads, taken in one face or in both. For 10 and 211
// the difference of 201 marks opposite faces; b becomes 411, then 11 after taking off a full
// circle, and the mean is 10.5.
double MergeReferenceDirections(double a, double b) {
    const double f = std::fabs(a - b);
    // After the face turn the loops below bring b within half a circle of a. Without them 399 and
    // 1 would average to 200; with b raised to 401 the result is 0.
    if (f > 198 && f <= 290) b += 200;
    while (b - a > 200) b -= 400;
    while (a - b > 200) b += 400;
    return normalize400((a + b) / 2);
}

// Horizontal distance before any reduction to the plane. A reduced distance is taken as it stands;
// a slope distance needs the vertical value as well, either an angle or a height difference.
double HorizontalDistance(const CalcOptions& o, const Station& st, const ObservationRow& r,
                          bool* heightOverDistance) {
    // Reset on entry, so the caller's flag never keeps the state of an earlier row.
    if (heightOverDistance) *heightOverDistance = false;
    if (!has(r.Distance) && !has(r.Vertical)) return NoValue;
    if (reduced(st)) return has(r.Distance) ? r.Distance : NoValue;
    if (!has(r.Distance) || !has(r.Vertical)) return NoValue;
    if (!heightDifferences(st)) {
        const double z = FaceOneZenith(o, r.Vertical);
        if (!has(z)) return NoValue;
        // The cosine of 100 - z - M0 is the sine of the corrected zenith angle, so a level sight
        // at z = 100 with M0 = 0 keeps the full distance.
        return finite(r.Distance * cosG(100 - z - o.M0));
    }
    // Slope distance 5 and height difference 3 leave 4. A height difference larger than the slope
    // distance has no solution and is reported through the flag, apart from simply missing data.
    const double q = r.Distance * r.Distance - r.Vertical * r.Vertical;
    if (q < 0) {
        if (heightOverDistance) *heightOverDistance = true;
        return NoValue;
    }
    return finite(std::sqrt(q));
}

// ---- Orientation

Orientation Orient(const PointRecord& station, const std::vector<PointRecord>& refs,
                   const std::vector<double>& directions) {
    // Each reference gives an orientation constant, its azimuth less its reading. Directions must
    // be in grads and in the same sequence as refs; the longer of the two lists is cut to the
    // shorter.
    Orientation out;
    const std::size_t n = std::min(refs.size(), directions.size());
    if (n == 0) return out;
    auto constant = [&](std::size_t c) {
        return StationAzimuth(refs[c].Y - station.Y, refs[c].X - station.X) - directions[c];
    };
    out.O1 = normalize400(constant(0));
    out.Deviations.assign(n, 0.0);
    double sum = 0;
    for (std::size_t c = 1; c < n; ++c) {
        // Deviations are taken from the first constant, so entry 0 stays 0. Values near a full
        // circle become small negatives, 399.99 giving -0.01, and values near 200 come from a
        // sight in the other face, 200.02 giving 0.02.
        double d = normalize400(constant(c) - out.O1);
        if (d >= 300) d -= 400;
        else if (d >= 190) d -= 200;
        out.Deviations[c] = d;
        sum += d;
    }
    // The first deviation is 0 by definition and is left out of this mean, hence n - 1. The
    // orientation below divides by n: constants 100, 100.02 and 100.04 give a mean deviation of
    // 0.03 and an orientation of 100.02.
    out.MeanDeviation = n > 1 ? sum / static_cast<double>(n - 1) : 0;
    out.Value = normalize400(out.O1 + sum / static_cast<double>(n));
    return out;
}

// ---- Resection

SimilarityFit FitSimilarityTransform(const std::vector<ResectionPoint>& p) {
    // Fits X = X0 + V*x - U*y and Y = Y0 + U*x + V*y from local to given coordinates, so U and V
    // hold rotation and scale together. The instrument stands at the local origin, which makes X0,
    // Y0 the station's position.
    SimilarityFit f;
    const std::size_t n = p.size();
    if (n < 2) return f;
    f.Rx.assign(n, 0.0);
    f.Ry.assign(n, 0.0);
    double mx, my, mX, mY;
    if (n == 2) {
        // Two points fix the four parameters exactly, so the first point serves as origin and the
        // residuals keep their zeros.
        mx = p[0].LocalX, my = p[0].LocalY, mX = p[0].X, mY = p[0].Y;
        const double dx = p[1].LocalX - mx, dy = p[1].LocalY - my, dX = p[1].X - mX, dY = p[1].Y - mY;
        const double w = dx * dx + dy * dy;
        // Points that coincide locally leave rotation and scale undetermined; the fit goes back
        // before Ok is set.
        if (w == 0) return f;
        f.U = (dx * dY - dy * dX) / w;
        f.V = (dx * dX + dy * dY) / w;
    } else {
        mx = my = mX = mY = 0;
        for (const ResectionPoint& q : p) mx += q.LocalX, my += q.LocalY, mX += q.X, mY += q.Y;
        const double dn = static_cast<double>(n);
        // Working from the centroids separates the shift from rotation and scale, so U and V
        // follow from plain sums.
        mx /= dn, my /= dn, mX /= dn, mY /= dn;
        double s = 0, su = 0, sv = 0;
        for (const ResectionPoint& q : p) {
            const double x = q.LocalX - mx, y = q.LocalY - my, X = q.X - mX, Y = q.Y - mY;
            s += x * x + y * y;
            su += x * Y - y * X;
            sv += x * X + y * Y;
        }
        if (s == 0) return f;
        f.U = su / s;
        f.V = sv / s;
        double sx = 0, sy = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = p[i].LocalX - mx, y = p[i].LocalY - my;
            // Residuals are computed minus given. The station correction further down uses them
            // with the opposite sign.
            f.Rx[i] = f.V * x - f.U * y + mX - p[i].X;
            f.Ry[i] = f.U * x + f.V * y + mY - p[i].Y;
            sx += f.Rx[i] * f.Rx[i];
            sy += f.Ry[i] * f.Ry[i];
        }
        // The fit has 2n equations for 4 unknowns, which leaves n - 2 for each axis. This branch
        // starts at three points, so the divisor is at least 1.
        f.Mx = std::sqrt(sx / (dn - 2));
        f.My = std::sqrt(sy / (dn - 2));
        f.Mt = std::sqrt(f.Mx * f.Mx + f.My * f.My);
    }
    // Carries the fit back from the origin used above to local 0, 0. Local points (10, 0) and (0,
    // 10) given as (110, 200) and (100, 210) yield U = 0, V = 1 and the station at (100, 200).
    f.X = mX - f.V * mx + f.U * my;
    f.Y = mY - f.U * mx - f.V * my;
    if (n >= 3) {
        // Hausbrandt: the station follows given - computed, near points weighing most.
        double sq = 0, qx = 0, qy = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double r2 = p[i].LocalX * p[i].LocalX + p[i].LocalY * p[i].LocalY;
            // The weight is one over the squared distance from the station: 0.01 at 10 m, 0.0001
            // at 100 m. A point at the station itself gets a fixed weight in place of a division
            // by zero.
            const double q = r2 == 0 ? 1000 : 1 / r2;
            sq += q;
            qx += q * -f.Rx[i];
            qy += q * -f.Ry[i];
        }
        f.X += qx / sq;
        f.Y += qy / sq;
    }
    f.Ok = std::isfinite(f.X) && std::isfinite(f.Y) && std::isfinite(f.U) && std::isfinite(f.V);
    return f;
}

// Turns each usable reference into local coordinates around the instrument and fits them to the
// given ones. References lacking a distance, a needed vertical value or given coordinates are
// passed over, so fewer points may take part than were collected.
ResectionResult ComputeResection(const CalcOptions& o, const Station& st, const std::vector<ReferencePoint>& refs) {
    ResectionResult r;
    for (const ReferencePoint& ref : refs) {
        const ObservationRow& row = ref.Row;
        if (!has(row.Direction) || !has(row.Distance)) continue;
        if (!reduced(st) && !(row.Vertical <= 1e15)) continue;
        if (!(ref.Point.X <= 1e15) || !(ref.Point.Y <= 1e15)) continue;
        ResectionPoint p;
        p.Number = trimmedNumber(row.Number);
        p.Direction = toGrads(o, row.Direction);
        p.HorizontalDistance = HorizontalDistance(o, st, row);
        if (!has(p.Direction) || !has(p.HorizontalDistance)) continue;
        p.X = ref.Point.X;
        p.Y = ref.Point.Y;
        // The plane reduction is taken at the reference point, because the station's own position
        // is what is being sought.
        const double d = planeAt(o, p.X, p.Y, p.HorizontalDistance);
        p.LocalX = cosG(p.Direction) * d;
        p.LocalY = sinG(p.Direction) * d;
        r.Points.push_back(p);
    }
    if (r.Points.size() < 2) {
        r.Message = kTooFewForPosition;
        return r;
    }
    r.Fit = FitSimilarityTransform(r.Points);
    // A failed fit leaves Message empty, unlike too few points, and ComputeStation then stops
    // without a warning.
    if (!r.Fit.Ok) return r;
    r.Ok = true;
    const SimilarityFit& f = r.Fit;
    // Coordinates are shown with one decimal more than the setting, here and in the report lines.
    const int xy = o.XYDecimals + 1;
    std::string& t = r.Text;
    t = std::string("PARAMETRY TRANSFORMACJI\r\n") + kDashes + "\r\n";
    t += "u = " + fmt(5, f.U) + "\tv = " + fmt(5, f.V) + "\r\n";
    t += "mx = " + fmt(5, f.Mx) + "\tmy = " + fmt(5, f.My) + "\r\n";
    t += "mt = " + fmt(5, f.Mt) + "\r\n";
    t += std::string("\r\nWSPÓŁRZĘDNE OBLICZONE\r\n") + kDashes + "\r\n";
    t += "X=" + fmt(xy, f.X) + "\tY=" + fmt(xy, f.Y) + "\r\n";
    t += std::string("\r\nPOPRAWKI NA PUNKTACH NAWIĄZANIA\r\n") + kDashes + "\r\n";
    for (std::size_t i = 0; i < r.Points.size(); ++i)
        t += r.Points[i].Number + "\tdx=" + fmt(xy, f.Rx[i]) + "\tdy=" + fmt(xy, f.Ry[i]) + "\r\n";
    auto& l = r.ResultTexts;
    l[0] = "OBLICZENIE WSPÓŁRZĘDNYCH STANOWISKA Z WCIĘCIA NA PUNKTY NAWIĄZANIA";
    l[1] = "Parametry transformacji";
    l[2] = "u = " + fmt(5, f.U) + ";  v = " + fmt(5, f.V);
    l[3] = "mx = " + fmt(5, f.Mx) + ";  my = " + fmt(5, f.My) + ";  mt = " + fmt(5, f.Mt);
    l[4] = "Współrzędne obliczone";
    l[5] = "X=" + fmt(xy, f.X) + ";  Y=" + fmt(xy, f.Y);
    l[6] = "Poprawki na punktach nawiązania";
    // Seven heading lines come first and the array holds 15, so at most eight points fit; the text
    // for the dialog above lists them all.
    for (std::size_t i = 0; i < r.Points.size() && i < 8; ++i)
        l[7 + i] = r.Points[i].Number + ";  dx=" + fmt(xy, f.Rx[i]) + ";  dy=" + fmt(xy, f.Ry[i]);
    return r;
}

// Averages the station height over all usable sights, each giving reference height - i + target
// height - dH. With 105.00, i = 1.50, target 1.50 and dH = 5.00 the station lies at 100.00.
StationHeightResult ComputeStationHeight(const CalcOptions& o, const Station& st, const PointRecord& station,
                                         double i, const std::vector<ReferencePoint>& refs) {
    StationHeightResult r;
    const int hd = o.HeightDecimals + 1;
    std::string t = std::string("WYSOKOŚCI OBLICZONE Z PKT NAWIĄZANIA\r\n") + kDashes + "\r\n";
    std::vector<double> heights;
    const ReferencePoint* first = nullptr;
    for (const ReferencePoint& ref : refs) {
        const ObservationRow& row = ref.Row;
        if (!has(row.Direction) || !has(row.Distance)) continue;
        if (!reduced(st) && !(row.Vertical <= 1e15)) continue;
        if (!(ref.Point.X <= 1e15) || !(ref.Point.Y <= 1e15)) continue;
        if (!first) first = &ref;
        const double dH = rowHeightDifference(o, st, row, station.X, station.Y);
        if (!has(dH) || !has(ref.Point.H) || !has(i) || !has(row.TargetHeight) || row.TargetHeight == kNoHeightTarget)
            continue;
        const double h = ref.Point.H - i + row.TargetHeight - dH;
        heights.push_back(h);
        t += trimmedNumber(row.Number) + "\t" + fmt(hd, h) + "\r\n";
    }
    // Height references are searched in the whole table, not just in the leading rows with
    // directions. Their H must already hold the point table's height, which ComputeStation loads
    // just before this call.
    for (int k = 1; k <= kMaxRows; ++k) {
        const ObservationRow& row = st.Rows[k];
        if (!row.HeightReference || !has(row.Vertical) || !has(row.H) || !has(i) || !has(row.TargetHeight) ||
            row.TargetHeight == kNoHeightTarget)
            continue;
        const double dH = rowHeightDifference(o, st, row, station.X, station.Y);
        if (!has(dH)) continue;
        const double h = row.H - i + row.TargetHeight - dH;
        heights.push_back(h);
        t += trimmedNumber(row.Number) + "\t" + fmt(hd, h) + "\r\n";
    }
    // Only the text is set here; the caller learns of the failure from Ok.
    if (heights.empty()) {
        r.Text = kTooFewForHeight;
        return r;
    }
    r.Height = std::accumulate(heights.begin(), heights.end(), 0.0) / static_cast<double>(heights.size());
    t += std::string("\r\nŚrednia wysokość:\r\n") + kDashes + "\r\n" + fmt(hd, r.Height);
    r.Text = t;
    r.Ok = std::isfinite(r.Height);
    if (!r.Ok) r.Height = NoValue;
    return r;
}

// ---- Misclosures

void ComputeMisclosures(const CalcOptions& o, const Station& st, StationResults& res) {
    // Both result lists are sized to the references and filled by index, so entry p belongs to
    // reference p even where nothing could be computed. An empty Name marks a missing linear
    // entry.
    const std::size_t n = res.References.size();
    res.HeightMisclosures.assign(n, NoValue);
    res.Linear.assign(n, LinearMisclosure());
    const PointRecord& s = res.Station;
    for (std::size_t p = 0; p < n; ++p) {
        const ReferencePoint& ref = res.References[p];
        const ObservationRow& row = ref.Row;
        // Height.
        if (has(row.Vertical) && has(row.Distance) && has(row.TargetHeight) && row.TargetHeight != kNoHeightTarget &&
            has(ref.Point.H) && has(s.H)) {
            const double dH = rowHeightDifference(o, st, row, s.X, s.Y);
            if (has(dH)) res.HeightMisclosures[p] = finite(ref.Point.H - (s.H + res.InstrumentHeight + dH - row.TargetHeight));
        }
        // Linear.
        if (!has(row.Distance)) continue;
        double h = NoValue;
        if (reduced(st)) {
            h = row.Distance;
        } else if (!heightDifferences(st)) {
            const double z = VerticalToZenith(o, row.Vertical);
            // The absolute value lets face two readings, whose sine is negative, give a positive
            // length as well.
            if (has(z)) h = std::fabs(sinG(z + o.M0) * row.Distance);
        } else if (has(row.Vertical)) {
            // The typed height difference is cleared of the index error before it enters the right
            // triangle. If it exceeds the slope distance, q is negative and the entry stays empty.
            const double dH = row.Vertical - sinG(o.M0) * planeAt(o, s.X, s.Y, HorizontalDistance(o, st, row));
            const double q = row.Distance * row.Distance - dH * dH;
            if (q >= 0) h = std::sqrt(q);
        }
        if (!has(h)) continue;
        LinearMisclosure& l = res.Linear[p];
        // The cut to 31 characters matches the text field that MisclosureFileBytes fills from this
        // name.
        l.Name = text::leftChars(trimmedNumber(s.number) + "-" + trimmedNumber(ref.Point.number), 31);
        l.Computed = finite(std::hypot(ref.Point.X - s.X, ref.Point.Y - s.Y));
        l.Measured = planeAt(o, s.X, s.Y, h);
        // Measured less computed: 100.03 against 100.00 gives +0.03.
        l.Misclosure = has(l.Computed) && has(l.Measured) ? l.Measured - l.Computed : NoValue;
    }
}

void ComputeHeightReferenceMisclosures(const CalcOptions& o, const Station& st,
                                       const std::vector<std::pair<int, double>>& rowHeights, StationResults& res) {
    // Takes pairs of table row and known height. A valid row with incomplete data still adds an
    // empty entry, so the list follows the order of the pairs; row numbers outside the table add
    // nothing.
    res.HeightReferences.clear();
    const PointRecord& s = res.Station;
    for (const auto& [k, height] : rowHeights) {
        if (k < 1 || k > kMaxRows) continue;
        if (res.HeightReferences.size() == static_cast<std::size_t>(kMaxHeightReferences)) break;
        const ObservationRow& row = st.Rows[k];
        HeightReferenceMisclosure m;
        if (has(row.Vertical) && has(row.Distance) && has(row.TargetHeight) && has(height) && has(s.H) &&
            row.TargetHeight != kNoHeightTarget) {
            const double dH = rowHeightDifference(o, st, row, s.X, s.Y);
            if (has(dH)) {
                m.Number = trimmedNumber(row.Number);
                m.Misclosure = finite(height - (s.H + res.InstrumentHeight + dH - row.TargetHeight));
            }
        }
        res.HeightReferences.push_back(m);
    }
}

MisclosureFiles EmptyMisclosureFiles() {
    MisclosureFiles f;
    // Eight records of 32 bytes, each a 16-byte text field with values at 16 and 24, followed by a
    // closing record at 256 for the count and the mean deviation.
    f.Fk.assign(288, '\0');
    for (int p = 0; p < 8; ++p) {
        put(f.Fk, 32 * p + 16, NoValue);
        put(f.Fk, 32 * p + 24, NoValue);
    }
    put(f.Fk, 272, NoValue);
    // Eight records of 56 bytes: a 32-byte name and three values.
    f.Fl.assign(448, '\0');
    for (int p = 0; p < 8; ++p)
        for (int k = 0; k < 3; ++k) put(f.Fl, 56 * p + 32 + 8 * k, NoValue);
    // Ten records of 24 bytes: a 16-byte text field and one value.
    f.Fh.assign(240, '\0');
    for (int q = 0; q < 10; ++q) put(f.Fh, 24 * q + 16, NoValue);
    return f;
}

MisclosureFiles MisclosureFileBytes(const CalcOptions& o, const StationResults& res) {
    // Starting from the empty layout means that skipped records still read as NoValue rather than
    // as a misclosure of 0.
    MisclosureFiles f = EmptyMisclosureFiles();
    const std::size_t n = std::min<std::size_t>(res.References.size(), kMaxReferences);
    std::size_t withDistance = 0;
    for (std::size_t p = 0; p < n; ++p)
        if (has(res.References[p].Row.Distance)) ++withDistance;
    // Guards against a list shorter than the references, giving NoValue for the rest.
    auto fh = [&](std::size_t p) { return p < res.HeightMisclosures.size() ? res.HeightMisclosures[p] : NoValue; };
    if (withDistance > 0) {
        // With one or two references the direction deviations stay NoValue and only number and
        // height misclosure are written. More than two are handled below, whether or not any
        // distance was measured.
        if (n <= 2)
            for (std::size_t p = 0; p < n; ++p) {
                putText(f.Fk, 32 * p, res.References[p].Point.number, 15);
                put(f.Fk, 32 * p + 24, fh(p));
            }
        for (std::size_t p = 0; p < n && p < res.Linear.size(); ++p) {
            const LinearMisclosure& l = res.Linear[p];
            if (l.Name.empty()) continue;
            putText(f.Fl, 56 * p, l.Name, 31);
            put(f.Fl, 56 * p + 32, l.Computed);
            put(f.Fl, 56 * p + 40, l.Measured);
            put(f.Fl, 56 * p + 48, l.Misclosure);
        }
    }
    if (n > 2)
        for (std::size_t p = 0; p < n; ++p) {
            putText(f.Fk, 32 * p, res.References[p].Point.number, 15);
            // Deviations are kept in grads and converted to the user's unit on writing. The first
            // reference is the base of comparison, so its entry is a plain 0.
            const double d = p < res.Deviations.size() ? res.Deviations[p] : 0;
            put(f.Fk, 32 * p + 16,
                p == 0 ? 0.0 : geometry::GradsToAngle(o.Geometry, o.Geometry.AnglesInGrads, d));
            put(f.Fk, 32 * p + 24, fh(p));
        }
    putText(f.Fk, 256, std::to_string(n), 15);
    put(f.Fk, 272, has(res.MeanDeviation) ? res.MeanDeviation : NoValue);
    for (std::size_t q = 0; q < res.HeightReferences.size() && q < 10; ++q) {
        putText(f.Fh, 24 * q, res.HeightReferences[q].Number, 15);
        put(f.Fh, 24 * q + 16, res.HeightReferences[q].Misclosure);
    }
    return f;
}

void WriteMisclosureFiles(const MisclosureFiles& files, bool withFh) {
    // The files are written one after another, so a failure also skips those that follow.
    try {
        fs::writeFileAtomic(ProgramBinFile("fk"), files.Fk);
        fs::writeFileAtomic(ProgramBinFile("fl"), files.Fl);
        if (withFh) fs::writeFileAtomic(ProgramBinFile("fh"), files.Fh);
    } catch (const std::exception&) {
        // Not reported: the window shows what it was given.
    }
}

// ---- The computation

namespace {

bool lookUp(StationCalcHost& host, PointRecord& rec) {
    if (!host.WorkTable || rec.number.empty()) return false;
    // The search works on a copy, so a failed lookup leaves the caller's record as it was; a hit
    // replaces the whole record.
    PointRecord r = rec;
    if (!FindPoint(host.Store, r, host.BaseTable, host.WorkTable)) return false;
    rec = r;
    return true;
}

// Stores a single point in a batch of its own. ComputeStation calls it only before it opens the
// main batch, so the two never nest.
void storeOne(StationCalcHost& host, PointRecord& rec) {
    if (!host.WorkTable) return;
    BeginPointStore(host.Store);
    StorePoint(host.Store, rec, host.BaseTable, host.WorkTable);
    // The store may have settled on another number, and the caller has to go on with that one.
    if (!host.Store.LastStoredNumber.empty()) rec.number = host.Store.LastStoredNumber;
    EndPointStore(host.Store, host.WorkTable);
}

// The coordinate entry of a point, stored when an X was entered.
bool enterPoint(StationCalcHost& host, PointRecord& rec, const std::string& caption) {
    // Without an entry dialog the point counts as refused, which makes ComputeStation stop.
    if (!host.EnterCoordinates) return false;
    PointRecord r = rec;
    if (!host.EnterCoordinates(r, caption) || !(r.X <= 1e15)) return false;
    rec = r;
    storeOne(host, rec);
    return true;
}

bool ask(const StationCalcHost& host, const char* question) { return host.Confirm && host.Confirm(question); }

}  // namespace

// Computes X, Y and H of rows 1 to n, leaving out references and their repeats, which get their
// coordinates from the point table. hiCount is the number of references that gave an axis height.
// False means that a height difference exceeded its slope distance; rows already computed are then
// left for the caller to clear.
bool ComputePickets(const CalcOptions& o, Station& st, StationResults& res, int n, bool allFaceOne, int hiCount) {
    const PointRecord& s = res.Station;
    // With no instrument height and no estimate from the references the axis height is unknown, so
    // no row gets an H.
    const bool noHeights = res.InstrumentHeight == 0 && hiCount == 0;
    for (int k = 1; k <= n; ++k) {
        ObservationRow& row = st.Rows[k];
        if (row.Reference || row.Code == kRepeatedReferenceCode) continue;
        // Also drops the point table's height that ComputeStation put into H for the station
        // height.
        row.ClearResults();
        const double d = row.Distance, v = row.Vertical, e = has(row.Offset) ? row.Offset : 0;
        const double D = has(d) ? OffsetCorrectedDistance(e, d) : NoValue;
        double dH = NoValue, h = NoValue;
        if (!heightDifferences(st)) {
            const double z = FaceOneZenith(o, v);
            // Elevation angle above the horizon, corrected for the index error: z = 90 with M0 = 0
            // gives 10 grads.
            const double alpha = 100 - z - o.M0;
            const bool angle = has(v) && has(d) && has(z);
            if (!reduced(st)) {
                if (angle) {
                    dH = sinG(alpha) * D;
                    h = cosG(alpha) * D;
                }
            } else {
                // At 100 or -100 grads the sight is vertical and the tangent has no value, so dH
                // stays absent while the horizontal distance is still taken over.
                if (angle && std::fabs(alpha) != 100) dH = sinG(alpha) * D / cosG(alpha);
                h = D;
            }
        } else if (!reduced(st)) {
            if (has(d) && has(v) && has(row.Direction)) {
                const double q = D * D - v * v;
                // A single impossible row gives up the whole computation, not just that point.
                if (q < 0) return false;
                h = std::sqrt(q);
            }
            // Without a horizontal distance the index error correction is taken as 0 and the typed
            // height difference is used directly.
            if (has(v)) dH = v - sinG(o.M0) * planeAt(o, s.X, s.Y, has(h) ? h : 0);
        } else {
            if (has(v)) dH = v - sinG(o.M0) * planeAt(o, s.X, s.Y, has(D) ? D : 0);
            if (has(d) && has(row.Direction)) h = D;
        }
        h = finite(h);
        dH = finite(dH);
        if (has(h) && has(row.Direction) && has(s.X) && has(s.Y) && has(res.Orientation)) {
            // The direction is corrected with the measured distance d, not with D, because D
            // already contains the offset.
            double A = toGrads(o, OffsetCorrectedDirection(o, e, d, row.Direction));
            if (has(A)) {
                // When all references were sighted in face one, a picket read in face two points
                // the opposite way and is turned by half a circle.
                if (allFaceOne && has(v) && VerticalToZenith(o, v) > 200) A += 200;
                const double ph = planeAt(o, s.X, s.Y, h);
                row.X = finite(s.X + cosG(A + res.Orientation) * ph);
                row.Y = finite(s.Y + sinG(A + res.Orientation) * ph);
                // A point has both coordinates or neither.
                if (!has(row.X) || !has(row.Y)) row.X = row.Y = NoValue;
            }
        }
        if (has(dH) && !noHeights && has(res.AxisHeight) && has(row.TargetHeight) &&
            row.TargetHeight != kNoHeightTarget)
            row.H = finite(dH + res.AxisHeight - row.TargetHeight);
    }
    return true;
}

bool StoreStationPoints(PointStoreSession& session, Station& st, StationResults& res, int n, Ttabele* workTable,
                        kavro::db::Table* baseTable) {
    // Expects a batch already opened by the caller and closes it itself. The station goes first,
    // then the rows in table order, until the session is aborted.
    if (!workTable) return false;
    if (!session.StoreAborted) {
        PointRecord s = res.Station;
        s.number = trimmedNumber(s.number);
        StorePoint(session, s, baseTable, workTable);
        if (!session.LastStoredNumber.empty()) res.Station.number = session.LastStoredNumber;
    }
    for (int k = 1; k <= n && !session.StoreAborted; ++k) {
        ObservationRow& row = st.Rows[k];
        StorePoint(session, PointRecord{row.Number, row.X, row.Y, row.H, row.Code}, baseTable, workTable);
        // The row takes over the number under which the point was stored, so the table on screen
        // agrees with the point table.
        if (!session.StoreAborted) row.Number = text::leftChars(session.LastStoredNumber, kNumberLength);
    }
    EndPointStore(session, workTable);
    return true;
}

CalcReport ComputeStation(const CalcOptions& o, Station& st, StationCalcHost& host, StationResults& res,
                          bool showMisclosures) {
    CalcReport report;
    // Results of an earlier run are dropped first, so every early return below leaves no stale
    // values here.
    res.Clear();
    // 1-3: station, rows, carried target heights.
    double i = st.Data.InstrumentHeight;
    res.Station = PointRecord{text::leftChars(trimmedNumber(st.Data.Number), kNumberLength), NoValue, NoValue,
                              NoValue, ""};
    const int n = st.Rows.LeadingDirectionRows();
    if (n == 0) return report;
    // A target height holds until the next one typed: 1.60, empty, empty, 2.00 becomes 1.60, 1.60,
    // 1.60, 2.00. The values are written into the table itself; rows before the first typed height
    // stay empty.
    double carried = st.Rows[1].TargetHeight;
    for (int k = 2; k <= n; ++k) {
        ObservationRow& row = st.Rows[k];
        if (has(row.TargetHeight)) carried = row.TargetHeight;
        else if (has(carried)) row.TargetHeight = carried;
    }
    st.Rows.ClearResults();
    // An absent instrument height becomes 0, which from here on means that the axis height is
    // estimated from the references.
    if (!has(i)) i = 0;
    res.InstrumentHeight = i;

    // 4: reference points.
    int flagged = 0;
    for (int k = 1; k <= n && flagged < kMaxReferences; ++k)
        if (st.Rows[k].Reference) ++flagged;
    // With more than two flagged rows, later sights to the same number lose their flag and get a
    // marking code instead. That way a repeat takes none of the eight places, and the collection
    // below can merge its direction into the first sight.
    if (flagged > 2)
        for (int a = 1; a <= n; ++a) {
            if (!st.Rows[a].Reference) continue;
            for (int b = a + 1; b <= n; ++b) {
                ObservationRow& later = st.Rows[b];
                if (later.Reference && trimmedNumber(later.Number) == trimmedNumber(st.Rows[a].Number)) {
                    later.Reference = false;
                    later.Code = kRepeatedReferenceCode;
                }
            }
        }
    std::vector<ReferencePoint>& refs = res.References;
    for (int k = 1; k <= n && refs.size() < static_cast<std::size_t>(kMaxReferences); ++k) {
        const ObservationRow& row = st.Rows[k];
        if (!row.Reference || !has(row.Direction)) continue;
        ReferencePoint ref;
        ref.Row = row;
        ref.TableRow = k;
        ref.CollectionIndex = static_cast<int>(refs.size());
        const std::string number = trimmedNumber(row.Number);
        for (int b = n; b >= 1; --b) {
            const ObservationRow& rep = st.Rows[b];
            if (b == k || rep.Code != kRepeatedReferenceCode || trimmedNumber(rep.Number) != number) continue;
            // The merged direction goes only into the reference's copy of the row; the reading in
            // the table is kept.
            const double a = toGrads(o, ref.Row.Direction), g = toGrads(o, rep.Direction);
            if (has(a) && has(g))
                ref.Row.Direction =
                    geometry::GradsToAngle(o.Geometry, o.Geometry.AnglesInGrads, MergeReferenceDirections(a, g));
        }
        ref.Point = PointRecord{row.Number, NoValue, NoValue, NoValue, row.Code};
        const bool found = lookUp(host, ref.Point);
        // With i = 0 the axis height comes from the references, so one without a height has to be
        // completed even though its X and Y are known.
        if (!found || (i == 0 && !(ref.Point.H < 1e13))) {
            if (!enterPoint(host, ref.Point, kCaptionReferenceEntry)) {
                report.Outcome = CalcOutcome::Stopped;
                return report;
            }
        }
        // Padded numbers no longer equal the ones in the rows, so comparisons trim both sides.
        ref.Point.number = rightAligned(ref.Point.number);
        refs.push_back(ref);
    }

    // 5: the station point, or the resection.
    PointRecord& s = res.Station;
    bool found = lookUp(host, s);
    // Refusing the resection is not an end: the coordinate entry further down is offered instead.
    // Accepting it and then failing or rejecting the result stops the computation.
    if (!found || !has(s.X) || !has(s.Y)) {
        if (ask(host, kAskResection)) {
            res.ResultTexts = {};
            const ResectionResult r = ComputeResection(o, st, refs);
            if (!r.Ok) {
                if (!r.Message.empty() && host.Warn) host.Warn(r.Message);
                report.Outcome = CalcOutcome::Stopped;
                return report;
            }
            if (!host.ConfirmResection || !host.ConfirmResection(r.Text)) {
                report.Outcome = CalcOutcome::Stopped;
                return report;
            }
            s.X = r.Fit.X;
            s.Y = r.Fit.Y;
            // Stored at once, before the height is known and outside the main batch, so the point
            // stays in the table even if a later step stops.
            storeOne(host, s);
            res.ResultTexts = r.ResultTexts;
            found = true;
        }
    }
    // 6: heights of the observed points from the point table.
    if (host.WorkTable)
        for (int k = 1; k <= kMaxRows && !st.Rows[k].Number.empty(); ++k) {
            PointRecord p{st.Rows[k].Number, NoValue, NoValue, NoValue, ""};
            if (lookUp(host, p)) st.Rows[k].H = has(p.H) ? p.H : NoValue;
        }
    // 7: the station height.
    const bool hasHeight = s.H < 1e13;
    // A known height is recomputed only when the option asks for it; a missing one only after the
    // user agrees. If the computation fails, the user is warned and the height stays as it was.
    if ((hasHeight && o.AlwaysStationHeight) || (!hasHeight && ask(host, kAskStationHeight))) {
        const StationHeightResult h = ComputeStationHeight(o, st, s, i, refs);
        if (!h.Ok) {
            if (host.Warn) host.Warn(kTooFewForHeight);
        } else {
            if (host.Inform) host.Inform(h.Text);
            s.H = h.Height;
        }
    }
    // 8: the coordinate entry of the station.
    if (!found || !has(s.X) || !has(s.Y) || (i > 0 && !has(s.H))) {
        if (!enterPoint(host, s, kCaptionStationEntry)) {
            report.Outcome = CalcOutcome::Stopped;
            return report;
        }
    }
    // 9-10: the instrument axis.
    res.AxisHeight = has(s.H) ? s.H + i : NoValue;
    std::vector<double> estimates;
    if (i == 0)
        for (const ReferencePoint& ref : refs) {
            const ObservationRow& row = ref.Row;
            if (!has(row.Vertical) || !has(row.Distance) || !has(row.TargetHeight) || !has(ref.Point.H)) continue;
            const double dH = rowHeightDifference(o, st, row, s.X, s.Y);
            // Axis height seen from one reference: 105.00 with dH = 5.00 and target 1.50 gives
            // 101.50. The mean of these replaces the value taken from the station height.
            if (has(dH)) estimates.push_back(ref.Point.H - dH + row.TargetHeight);
        }
    // 11: no reference point.
    if (refs.empty()) {
        if (host.ShowError) host.ShowError(kErrorNoReferences);
        report.Outcome = CalcOutcome::Error;
        report.ErrorCode = kErrorNoReferences;
        return report;
    }
    // 12-14: sorted by reading; HI; orientation.
    std::stable_sort(refs.begin(), refs.end(),
                     [](const ReferencePoint& a, const ReferencePoint& b) { return a.Row.Direction < b.Row.Direction; });
    // Also passed to ComputePickets, where a count above 0 allows heights despite i = 0.
    const int k = static_cast<int>(estimates.size());
    if (i == 0 && k > 0)
        res.AxisHeight = std::accumulate(estimates.begin(), estimates.end(), 0.0) / static_cast<double>(k);
    // Built after the sorting, so points and directions share one order and the smallest reading
    // becomes the base of the deviations.
    std::vector<PointRecord> points;
    std::vector<double> directions;
    for (const ReferencePoint& ref : refs) {
        points.push_back(ref.Point);
        directions.push_back(toGrads(o, ref.Row.Direction));
    }
    const Orientation orient = Orient(s, points, directions);
    res.Orientation = finite(orient.Value);
    res.Deviations = orient.Deviations;
    res.MeanDeviation = orient.MeanDeviation;
    // 15: face II of the pickets when every reference is in face I.
    bool allFaceOne = !heightDifferences(st);
    for (const ReferencePoint& ref : refs) {
        const double z = VerticalToZenith(o, ref.Row.Vertical);
        // One reference in face two, or without a vertical reading, is enough to switch off the
        // half-circle turn for the pickets.
        if (!has(z) || z > 200) allFaceOne = false;
    }
    // 16: the rows.
    if (!ComputePickets(o, st, res, n, allFaceOne, k)) {
        // Rows before the impossible one were already filled, so all are emptied to avoid showing
        // a partial result.
        st.Rows.ClearResults();
        if (host.ShowError) host.ShowError(kErrorHeightOverDistance);
        report.Outcome = CalcOutcome::Error;
        report.ErrorCode = kErrorHeightOverDistance;
        return report;
    }
    for (const ReferencePoint& ref : refs) {
        // TableRow still leads to the right row after the sorting. References show their given
        // coordinates, not ones computed from the sight.
        ObservationRow& row = st.Rows[ref.TableRow];
        row.X = ref.Point.X;
        row.Y = ref.Point.Y;
        row.H = has(ref.Point.H) ? ref.Point.H : NoValue;
    }
    for (int r = 1; r <= n; ++r) {
        ObservationRow& row = st.Rows[r];
        if (row.Reference) {
            const bool taken = std::any_of(refs.begin(), refs.end(), [r](const ReferencePoint& p) { return p.TableRow == r; });
            // Flagged rows past the eighth reference took no part, so they show no coordinates.
            if (!taken) row.ClearResults();
        } else if (row.Code == kRepeatedReferenceCode) {
            // Turns the marking code back into the reference flag, so the user sees the row
            // flagged again, now with the coordinates of the reference it repeats.
            row.Code.clear();
            row.Reference = true;
            row.ClearResults();
            for (const ReferencePoint& ref : refs)
                if (trimmedNumber(ref.Point.number) == trimmedNumber(row.Number)) {
                    row.X = ref.Point.X;
                    row.Y = ref.Point.Y;
                    row.H = has(ref.Point.H) ? ref.Point.H : NoValue;
                    break;
                }
        }
    }
    // 17: misclosures, then the store.
    res.Computed = true;
    // Opened before the misclosures are shown, because rejecting them there is recorded in this
    // session's StoreAborted.
    BeginPointStore(host.Store);
    ComputeMisclosures(o, st, res);
    std::vector<std::pair<int, double>> heights;
    bool heightsCancelled = false;
    for (int r = 1; r <= kMaxRows && static_cast<int>(heights.size()) < kMaxHeightReferences; ++r) {
        const ObservationRow& row = st.Rows[r];
        if (!row.HeightReference || !has(row.Vertical) || !has(row.TargetHeight)) continue;
        PointRecord p{row.Number, NoValue, NoValue, NoValue, ""};
        double h = lookUp(host, p) ? p.H : NoValue;
        if (!has(h)) {
            // The user is asked only for heights missing from the point table. Cancelling one
            // question drops the heights gathered so far, and the computation goes on without
            // height references.
            if (!host.AskHeight || !host.AskHeight(trimmedNumber(row.Number), h)) {
                heightsCancelled = true;
                break;
            }
        }
        heights.emplace_back(r, has(h) ? h : NoValue);
    }
    if (heightsCancelled) heights.clear();
    ComputeHeightReferenceMisclosures(o, st, heights, res);
    const MisclosureFiles files = MisclosureFileBytes(o, res);
    if (host.WriteMisclosures) host.WriteMisclosures(files, true);
    else WriteMisclosureFiles(files, true);
    if (showMisclosures && host.ShowMisclosures && !host.ShowMisclosures(res)) host.Store.StoreAborted = true;
    // 18.
    if (host.Store.StoreAborted || !host.WorkTable) {
        // The batch is open by now and has to be closed on this path too; on the other one
        // StoreStationPoints does it. The computed rows and results stay available although
        // nothing from this batch was stored.
        if (host.WorkTable) EndPointStore(host.Store, host.WorkTable);
        report.Outcome = CalcOutcome::NotStored;
        return report;
    }
    StoreStationPoints(host.Store, st, res, n, host.WorkTable, host.BaseTable);
    report.Outcome = CalcOutcome::Stored;
    return report;
}

}  // namespace kavro::tachy
