/*
 * Computes points from a station and one or two reference points, either from measures to
 * coordinates (mode 1) or from coordinates to measures. Control rows hold their coordinates in V3
 * and V4; point rows take input from V3 and V4 and receive results in V6 and V7. ComputePolar
 * fills these results, and the report count and the sketch read them afterwards. SwitchMode keeps
 * the columns in step with the mode, so the mode of a filled task should be changed through it.
 */
#include "compute/basic/polar.h"

#include <cmath>
#include <utility>

#include "platform/text/codepage.h"

namespace kavro::polar {

using kavro::calc::HasValue;

// Leaves Mode as it is, so an emptied task keeps its direction.
void PolarTask::Clear() {
    Control.Clear();
    Points.Clear();
    Misclosure = NoValue;
}

namespace {

PointRecord controlPoint(const kavro::calc::CalcRow& r) {
    return PointRecord{r.Number, r.Values[V3], r.Values[V4], NoValue, r.Code};
}

// A point without both coordinates is not stored. The store works on a copy of the number, so a
// refusal leaves the row's number untouched even if the copy was changed.
void storeInto(const StoreFunction& store, const PointRecord& p, std::string& number) {
    if (!store || !HasValue(p.X) || !HasValue(p.Y)) return;
    std::string stored = number;
    if (store(p, stored)) number = stored;
}

}  // namespace

void ComputePolar(PolarTask& t, const kavro::geometry::GeometryOptions& o, const StoreFunction& store) {
    const bool measures = t.Mode == 1;
    PointRecord station = controlPoint(t.Control[Station]);
    PointRecord r1 = controlPoint(t.Control[Reference1]);
    double d1 = t.Control[Reference1].Values[V6];
    // A length above 100000 is not used as a measure: it becomes 0 for the first reference, but
    // NoValue for the second.
    if (d1 > 100000) d1 = 0;
    storeInto(store, station, t.Control[Station].Number);
    // The store may have given the station another number, and the computations below should carry
    // that one.
    station.number = t.Control[Station].Number;
    storeInto(store, r1, t.Control[Reference1].Number);
    PointRecord r2;
    double d2 = NoValue;
    if (measures) {
        r2 = controlPoint(t.Control[Reference2]);
        d2 = t.Control[Reference2].Values[V6];
        if (d2 > 100000) d2 = NoValue;
        storeInto(store, r2, t.Control[Reference2].Number);
    }
    PointRecord scratch;
    // Run with zero measures only for the misclosure; the point goes to `scratch`. The row calls
    // below put theirs into `m`, so they cannot overwrite this one.
    kavro::geometry::PolarPoint(o, station, r1, r2, d1, d2, 0, 0, true, scratch, t.Misclosure);
    if (!measures) t.Misclosure = NoValue;
    for (int i = 0; i < t.Points.Capacity(); ++i) {
        kavro::calc::CalcRow& row = t.Points[i];
        // Rows after the first one without V3 are neither computed nor stored, even if they are
        // filled.
        if (!HasValue(row.Values[V3])) break;
        PointRecord out;
        double m = NoValue;
        kavro::geometry::PolarPoint(o, station, r1, r2, d1, d2, row.Values[V3], row.Values[V4], measures, out, m);
        if (measures) {
            storeInto(store, PointRecord{row.Number, out.X, out.Y, NoValue, row.Code}, row.Number);
            row.Values[V6] = out.X;
            row.Values[V7] = out.Y;
        } else {
            storeInto(store, PointRecord{row.Number, row.Values[V3], row.Values[V4], NoValue, row.Code}, row.Number);
            // In this direction out.X carries an angle in grads. It is tested before conversion,
            // since converting an absent value would give a number that no longer reads as absent.
            row.Values[V6] = HasValue(out.X) ? kavro::geometry::GradsToAngle(o, o.AnglesInGrads, out.X) : NoValue;
            row.Values[V7] = HasValue(out.X) ? out.Y : NoValue;
        }
    }
}

void SwitchMode(PolarTask& t, int mode) {
    // Without this return, setting the same mode again would exchange inputs and results.
    if (mode == t.Mode) return;
    t.Mode = mode;
    for (int i = 0; i < t.Points.Capacity(); ++i) {
        std::vector<double>& v = t.Points[i].Values;
        std::swap(v[V3], v[V6]);
        std::swap(v[V4], v[V7]);
    }
}

// The last row is never counted: with a capacity of 10 the result is at most 9.
int ReportRowCount(const PolarTask& t) {
    int n = 0;
    while (n < t.Points.Capacity() - 1 && HasValue(t.Points[n].Values[V6])) ++n;
    return n;
}

// Worked out from the coordinates alone, so it needs no computation first: (0, 0) and (3, 4) give
// 5.
double StationReferenceLength(const PolarTask& t) {
    const auto& s = t.Control[Station].Values;
    const auto& r = t.Control[Reference1].Values;
    if (!HasValue(s[V3]) || !HasValue(s[V4]) || !HasValue(r[V3]) || !HasValue(r[V4])) return NoValue;
    return std::hypot(r[V3] - s[V3], r[V4] - s[V4]);
}

int RenumberPoints(PolarTask& t, long long first, long long step, const std::string& prefix,
                   const std::string& suffix) {
    int n = 0;
    for (int i = 0; i < t.Points.Capacity() - 1; ++i) {
        std::string& number = t.Points[i].Number;
        if (number.empty()) break;
        std::string middle = number;
        // A negative step keeps each number and only adds the prefix and suffix. First 10, step 5
        // and prefix "A" give A10, A15, A20; step 0 repeats one number.
        if (step >= 0) {
            middle = std::to_string(first);
            first += step;
        }
        // An overlong result is cut at its end, so the suffix is lost first.
        number = kavro::text::leftChars(prefix + middle + suffix, PointRecord::NumberLength);
        ++n;
    }
    return n;
}

// The inputs are required even in mode 1, so a row whose measures were cleared is not drawn from
// old results. X and Y may be written even when the answer is false.
bool PointPosition(const PolarTask& t, int row, double& X, double& Y) {
    const auto& v = t.Points[row].Values;
    if (!HasValue(v[V3]) || !HasValue(v[V4])) return false;
    X = t.Mode == 1 ? v[V6] : v[V3];
    Y = t.Mode == 1 ? v[V7] : v[V4];
    return HasValue(X) && HasValue(Y);
}

kavro::sketch::SketchData PolarSketch(const PolarTask& t) {
    kavro::sketch::SketchData d;
    const auto& s = t.Control[Station];
    const double sx = s.Values[V3], sy = s.Values[V4];
    // Lines need the station; without it only the points are drawn.
    const bool station = HasValue(sx) && HasValue(sy);
    if (station) d.points.push_back({s.Number, sx, sy, "2"});
    const int references = t.Mode == 1 ? 2 : 1;
    // The count serves as the last index, which holds only while the references are rows 1 and 2
    // of Control.
    for (int k = Reference1; k <= references; ++k) {
        const auto& r = t.Control[k];
        if (!HasValue(r.Values[V3]) || !HasValue(r.Values[V4])) continue;
        d.points.push_back({r.Number, r.Values[V3], r.Values[V4], "2"});
        if (station) d.lines.push_back({sx, sy, r.Values[V3], r.Values[V4], 1});
    }
    for (int i = 0; i < t.Points.Capacity(); ++i) {
        double X, Y;
        // Skips a gap and goes on, where ComputePolar stops at it.
        if (!PointPosition(t, i, X, Y)) continue;
        d.points.push_back({t.Points[i].Number, X, Y, "1"});
        if (station) d.lines.push_back({sx, sy, X, Y, 2});
    }
    return d;
}

}  // namespace kavro::polar
