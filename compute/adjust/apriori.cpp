/*
 * Writes one class of assumed error at a time into the rows of the matching table, and collects
 * the rows whose adjusted results can be stored. A dialog page becomes a kind through
 * ErrorKindOfPage, FillAprioriErrors picks the table and rows of that kind, and cells not derived
 * from a line length go through setError, which holds the rule on cells already filled. Both work
 * on the caller's Twyrownania: the fill changes it in place, the collection just reads it.
 */
#include "compute/adjust/apriori.h"

#include <algorithm>
#include <cmath>

namespace kavro::adjust {

namespace {

// Sets `field` unless only empty fields are written and it holds a value.
bool setError(double& field, double value, bool onlyEmpty) {
    // The false result adds 0 to the caller's count, so skipped cells are not reported as written.
    if (onlyEmpty && Present(field)) return false;
    field = value;
    return true;
}

}  // namespace

int ErrorKindOfPage(int page) {
    static const int kinds[] = {ErrControlPoints, ErrAngles,     ErrDirections,
                                ErrDistancesKind, ErrNewHeights, ErrHeightDiffs};
    // There are fewer pages than kinds: page 3 gives ErrDistancesKind and page 4 ErrNewHeights. A
    // page outside 0 to 5 falls back to ErrControlPoints.
    return page >= 0 && page < 6 ? kinds[page] : ErrControlPoints;
}

int FillAprioriErrors(Twyrownania& w, const AprioriErrors& e, int kind) {
    // This test must stay ahead of the next line, where kind indexes OnlyWhereEmpty. It also
    // leaves ErrHeightDiffs as the one kind that reaches the default branch.
    if (kind < 0 || kind >= kErrorKinds) return 0;
    const bool only = e.OnlyWhereEmpty[static_cast<std::size_t>(kind)];
    int n = 0;
    switch (kind) {
        case ErrControlPoints:
        case ErrNewPoints:
            // Both point kinds share the loop, and IsControl decides which rows belong to the
            // requested one. A row without X is passed over, so unused rows get no error.
            for (TAdjPoint& p : w.Points)
                if (Present(p.X) && (p.IsControl != 0) == (kind == ErrControlPoints))
                    n += setError(p.MP, kind == ErrControlPoints ? e.ControlPos : e.NewPos, only);
            break;
        case ErrAngles:
            for (TAdjAngle& a : w.Angles)
                if (Present(a.Value)) n += setError(a.M, e.Angle, only);
            break;
        case ErrDirections:
            for (TAdjDirection& d : w.Directions)
                if (Present(d.Value)) n += setError(d.M, e.Direction, only);
            break;
        case ErrDistancesKind:
            // The error grows with the length: with the default 0.001 and 0.002, a distance of
            // 1500 gets 0.001 + 0.002 * 1.5 = 0.004.
            for (TAdjDistance& d : w.Distances)
                if (Present(d.Value)) n += setError(d.M, e.DistA + e.DistB * d.Value / 1000, only);
            break;
        case ErrBenchmarks:
        case ErrNewHeights:
            for (TAdjHeight& h : w.Heights)
                if (Present(h.H) && (h.IsBenchmark != 0) == (kind == ErrBenchmarks))
                    n += setError(h.MH, kind == ErrBenchmarks ? e.ControlH : e.NewH, only);
            break;
        default:
            for (TAdjHeightDiff& d : w.HeightDiffs) {
                if (!Present(d.Value)) continue;
                // With FromLineLength the cell is input and output at once: a length of 4 km and
                // an error of 0.001 give 2 * 0.001 = 0.002. The length is gone afterwards, so a
                // second run would take 0.002 for a length. Cells that are negative or at least
                // 1e15 stay as they are, and with the empty-only switch on nothing is written,
                // since the length itself fills the cell.
                if (!e.FromLineLength) {
                    n += setError(d.M, e.HeightDiff, only);
                } else if (!only && d.M < 1e15 && d.M >= 0) {
                    // The column holds the line length in km.
                    d.M = std::sqrt(d.M) * e.HeightDiff;
                    ++n;
                }
            }
            break;
    }
    return n;
}

std::vector<AdjustedPoint> AdjustedPointsToStore(const Twyrownania& w, bool horizontal) {
    std::vector<AdjustedPoint> out;
    if (horizontal) {
        // The smaller of the two limits keeps the index inside the table even if the count exceeds
        // its size.
        const int n = std::min(w.PointCount, static_cast<int>(w.Points.size()));
        for (int i = 0; i < n; ++i) {
            const TAdjPoint& p = w.Points[static_cast<std::size_t>(i)];
            if (p.Number.empty() || !Present(p.XAdj) || !Present(p.YAdj)) continue;
            // Row is the place in the table, not in the result: if rows 0 and 2 qualify, the
            // result holds Row 0 and Row 2.
            out.push_back({i, p.Number, p.XAdj, p.YAdj, NoValue});
        }
    } else {
        const int n = std::min(w.HeightCount, static_cast<int>(w.Heights.size()));
        for (int i = 0; i < n; ++i) {
            const TAdjHeight& h = w.Heights[static_cast<std::size_t>(i)];
            if (h.Number.empty() || !Present(h.HAdj)) continue;
            out.push_back({i, h.Number, NoValue, NoValue, h.HAdj});
        }
    }
    return out;
}

}  // namespace kavro::adjust
