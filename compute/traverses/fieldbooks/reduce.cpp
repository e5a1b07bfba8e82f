/*
 * Reduces field readings to angles, horizontal distances, height differences and mean directions.
 * Results go back into the book records, and the direction book also yields one entry per named
 * block. Readings are turned into grads by ToGrads, handled on a circle of 400 by Full, Half and
 * MeanDirection, and returned to the user's unit by FromGrads. NoValue passes through both
 * conversions, so an empty reading stays empty. The direction book is worked in passes, names
 * before blocks, because the blocks are cut by the names the first pass leaves.
 */
#include "compute/traverses/fieldbooks/reduce.h"

#include <algorithm>
#include <cmath>

namespace kavro::fieldbook {

namespace {

using kavro::geometry::GeometryOptions;

constexpr double kPiBy200 = 0.015707963267948967;

double ToGrads(const GeometryOptions& u, double v) {
    if (!Present(v)) return NoValue;
    const double g = kavro::geometry::AngleToGrads(u, u.AnglesInGrads, v);
    // Checked again after the conversion, since a degree value just below the limit can pass it
    // once scaled to grads.
    return Present(g) ? g : NoValue;
}

double FromGrads(const GeometryOptions& u, double g) {
    if (!Present(g)) return NoValue;
    return kavro::geometry::GradsToAngle(u, u.AnglesInGrads, g);
}

// Into [0, 400). fmod keeps the sign of its argument, so -50 stays -50 and becomes 350 by the
// addition; a tiny negative value lands next to 400 and is returned as 0.
double Full(double a) {
    a = std::fmod(a, 400.0);
    if (a < 0) a += 400;
    return a >= 400 - 1e-10 ? 0.0 : a;  // no 400.0000 from rounding
}

// Into (-200, 200].
double Half(double a) {
    // 350 becomes -50, while 200 itself stays positive.
    a = Full(a);
    return a > 200 ? a - 400 : a;
}

// The mean of directions taken across 0: each value as a step from the
// first, within half a circle.
double MeanDirection(const std::vector<double>& values) {
    // For 399.999 and 0.001 the steps are 0 and 0.002, their mean 0.001, and the result 0 instead
    // of the arithmetic 200.
    if (values.empty()) return NoValue;
    double sum = 0;
    for (double v : values) sum += Half(v - values.front());
    return Full(values.front() + sum / static_cast<double>(values.size()));
}

}  // namespace

void ReduceAngleStation(AngleStationRecord& r, const GeometryOptions& u) {
    const double li = ToGrads(u, r.LeftI), lii = ToGrads(u, r.LeftII);
    const double ri = ToGrads(u, r.RightI), rii = ToGrads(u, r.RightII);
    // A face counts only when both targets were read in it; a lone reading takes no part.
    const bool hasE = Present(li) && Present(ri), hasL = Present(lii) && Present(rii);
    if (!hasE && !hasL) return;
    const double e = hasE ? Full(ri - li) : 0, l = hasL ? Full(rii - lii) : 0;
    if (hasE && hasL) {
        // For readings 10, 210.0002 to the left and 60, 260 to the right, the faces give 50 and
        // 49.9998, so fk is 0.0002 and the angle 49.9998 + 0.0001 = 49.9999. Adding half the
        // difference to one face keeps the mean right across 0.
        const double fk = Half(e - l);
        r.Angle = FromGrads(u, Full(l + fk / 2));
        r.Misclosure = FromGrads(u, fk);
    } else {
        r.Angle = FromGrads(u, hasE ? e : l);
        r.Misclosure = NoValue;
    }
}

void ReduceSide(SideRecord& r, const GeometryOptions& u) {
    const double z = ToGrads(u, r.V);
    if (Present(z)) {
        // With V at 305 grads, zI is 95 and alpha 5 grads above the horizon; a slope distance of
        // 100 then gives Dzred 99.6917 and dH 7.8459.
        const double zI = z > 200 ? 400 - z : z;
        const double alpha = (100 - zI) * kPiBy200;
        // Without a slope distance the Dzred already in the record is kept and used for dH below.
        if (Present(r.Dp)) r.Dzred = r.Dp * std::cos(alpha);
        if (Present(r.Dzred)) {
            if (z == 100 || z == 300)
                r.dH = 0;  // a horizontal sight
            else if (std::cos(alpha) != 0)
                r.dH = r.Dzred * std::tan(alpha);
        }
    }
    // Runs without a zenith angle too, so a dH that was entered directly still gets its DH:
    // 7.84591 with hi 1.5 and hc 2 gives 7.34591.
    if (r.dH < NoValue) r.DH = r.dH + (Present(r.Hi) ? r.Hi : 0) - (Present(r.Hc) ? r.Hc : 0);
}

void ReduceAngleBook(FieldBooks& b, const GeometryOptions& u) {
    const int n = CountedStations(b);
    for (int i = 0; i < n; ++i) ReduceAngleStation(b.Angles[static_cast<std::size_t>(i)], u);
}

void ReduceSideBook(FieldBooks& b, const GeometryOptions& u) {
    const int n = CountedSides(b);
    for (int i = 0; i < n; ++i) ReduceSide(b.Sides[static_cast<std::size_t>(i)], u);
}

std::vector<DirectionStation> ReduceDirectionBook(FieldBooks& b, const GeometryOptions& u) {
    // The end is fixed before any name is cleared. Only names that repeat are emptied below, so a
    // later count may be smaller.
    const int end = CountedDirectionRows(b);
    auto row = [&](int i) -> DirectionRow& { return b.Directions[static_cast<std::size_t>(i)]; };

    // A name stands only on the first row of its block.
    std::string last;
    for (int i = 0; i < end; ++i) {
        // Blank names do not reset the remembered one, so S1, blank, S1 becomes a single block,
        // while S1, S2, S1 stays three.
        if (row(i).Station.empty()) continue;
        if (i > 0 && row(i).Station == last)
            row(i).Station.clear();
        else
            last = row(i).Station;
    }
    for (int i = 0; i < end; ++i) {
        DirectionRow& r = row(i);
        const double k1 = ToGrads(u, r.K1), k2 = ToGrads(u, r.K2);
        // Faces lie half a circle apart, so 0 and 200.0004 give 0.0004. A row lacking a face keeps
        // the Fk it had.
        if (Present(k1) && Present(k2)) r.Fk = FromGrads(u, std::fabs(k1 - k2) - 200);
    }

    std::vector<DirectionStation> out;
    for (int first = 0; first < end; ++first) {
        // Rows above the first named one belong to no station and are passed over.
        if (row(first).Station.empty()) continue;
        int stop = first + 1;
        while (stop < end && row(stop).Station.empty()) ++stop;

        DirectionStation st;
        st.Name = row(first).Station;
        // Cut the block into sets: a set ends where one of its targets recurs.
        std::vector<std::vector<int>> sets;  // row indexes
        for (int i = first; i < stop; ++i) {
            // A row without a target name joins no set, even if it holds readings.
            if (row(i).Target.empty()) continue;
            const std::string& t = row(i).Target;
            if (std::find(st.Targets.begin(), st.Targets.end(), t) == st.Targets.end()) st.Targets.push_back(t);
            // The first named target has no set to join, so it opens one. After that T1, T2, T1,
            // T2 is cut into two sets, the second starting at the repeated T1.
            bool recurs = sets.empty();
            if (!recurs)
                for (int j : sets.back()) recurs = recurs || row(j).Target == t;
            if (recurs) sets.emplace_back();
            sets.back().push_back(i);
        }
        // A refused station carries only its name, targets and reason; its sets and means stay
        // empty, and the following stations are still reduced.
        if (static_cast<int>(sets.size()) > kMaxSets || static_cast<int>(st.Targets.size()) > kMaxTargets) {
            st.Refused = "Stanowisko " + st.Name + ": najwyżej " + std::to_string(kMaxSets) + " serii po " +
                         std::to_string(kMaxTargets) + " celów (jest serii " + std::to_string(sets.size()) +
                         ", celów " + std::to_string(st.Targets.size()) + ")";
            out.push_back(std::move(st));
            // One short of the next block, because the loop adds 1.
            first = stop - 1;
            continue;
        }
        const std::size_t m = st.Targets.size();
        std::vector<std::vector<double>> directions(m);
        std::vector<double> distanceSum(m, 0.0);
        std::vector<int> distanceCount(m, 0);
        for (const std::vector<int>& set : sets) {
            // In the order of the targets.
            std::vector<const DirectionRow*> byTarget(m, nullptr);
            for (int i : set) {
                const std::size_t t = static_cast<std::size_t>(
                    std::find(st.Targets.begin(), st.Targets.end(), row(i).Target) - st.Targets.begin());
                // A target occurs at most once in a set, so no slot is written twice. The pointers
                // stay valid because the rows are not resized here.
                byTarget[t] = &row(i);
            }
            std::vector<DirectionRow> shown;
            std::vector<double> k1(m, NoValue), k2(m, NoValue);
            for (std::size_t t = 0; t < m; ++t) {
                if (!byTarget[t]) continue;
                // A copy, so that filling a missing distance from the other face changes neither
                // the book nor the row already put in shown.
                DirectionRow r = *byTarget[t];
                shown.push_back(r);
                shown.back().Station.clear();
                k1[t] = ToGrads(u, r.K1);
                k2[t] = ToGrads(u, r.K2);
                if (!Present(r.O1)) r.O1 = r.O2;
                if (!Present(r.O2)) r.O2 = r.O1;
                // A distance of 0 or less counts as not measured: 0 and 50 give 50, not 25.
                const bool o1 = Present(r.O1) && r.O1 > 0, o2 = Present(r.O2) && r.O2 > 0;
                if (o1 || o2) {
                    distanceSum[t] += o1 && o2 ? (r.O1 + r.O2) / 2 : (o1 ? r.O1 : r.O2);
                    ++distanceCount[t];
                }
            }
            // Without a face-I reading to the station's first target the set adds no directions,
            // though its distances are already summed.
            if (Present(k1[0]))
                for (std::size_t t = 1; t < m; ++t) {
                    if (!Present(k1[t])) continue;
                    // A row without face II is reduced from face I alone.
                    const double d1 = Full(k1[t] - k1[0]);
                    if (Present(k2[t]) && Present(k2[0]))
                        directions[t].push_back(MeanDirection({d1, Full(k2[t] - k2[0])}));
                    else
                        directions[t].push_back(d1);
                }
            st.Sets.push_back(std::move(shown));
        }
        // The names were blanked in the copied rows, so the station shows once, at the top of its
        // first set.
        if (!st.Sets.empty() && !st.Sets.front().empty()) st.Sets.front().front().Station = st.Name;
        for (std::size_t t = 0; t < m; ++t) {
            // A target never seen together with the first has an empty list, whose mean is NoValue
            // and stays empty through FromGrads.
            const double mean = t == 0 ? 0.0 : MeanDirection(directions[t]);
            st.MeanDirections.push_back(FromGrads(u, mean));
            const double d = distanceCount[t] > 0 ? distanceSum[t] / distanceCount[t] : 0.0;
            st.MeanDistances.push_back(d == 0 ? NoValue : d);
        }
        // Written as t + 1 < m because m is unsigned and 0 for a block without targets, where m -
        // 1 would wrap round. Directions 0, 50 and 120 give the angles 50 and 70; Full handles a
        // step across 0.
        for (std::size_t t = 0; t + 1 < m; ++t) {
            const double a = t == 0 ? 0.0 : MeanDirection(directions[t]);
            const double c = MeanDirection(directions[t + 1]);
            st.Angles.push_back(Present(a) && Present(c) ? FromGrads(u, Full(c - a)) : NoValue);
        }
        out.push_back(std::move(st));
        first = stop - 1;
    }
    return out;
}

}  // namespace kavro::fieldbook
