/*
 * Turns saved traverses, tachymetric stations and field books into rows for the adjustment tables.
 * Each reader goes through its paths, skips a file it cannot read and gathers the rest in one
 * ImportedRows, which PlaceImportedRows then puts into the free rows of a task. Traverses take an
 * extra step through TraverseEntries, and tachymetric stations are first reduced to pickets for
 * StationRows. Point numbers are shortened on the way and missing values stay NoValue, so later
 * steps test with Present.
 */
#include "compute/adjust/observationimport.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

#include "compute/tachymetry/tachtask.h"
#include "compute/traverses/fieldbooks/dzitask.h"
#include "compute/traverses/traverse/plgtask.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::adjust {

namespace {

// Divides an angle in grads to give radians: 100 / 63.662 is a right angle, 1.5708.
constexpr double kGradsPerRadian = 200 / std::numbers::pi;

// Rows of different tables refer to one another by number, so all of them have to be cut in the
// same way. Long numbers with the same first kNumberLength characters become one point.
std::string cutNumber(const std::string& n) { return text::leftChars(n, kNumberLength); }

// The value as written with `decimals` decimals.
double rounded(int decimals, double v) {
    // NaN and infinity become an empty value too, so a result can be missing although the input
    // was Present.
    if (!Present(v) || !std::isfinite(v)) return NoValue;
    // Reading the printed text back gives the double closest to the decimal number, the same one
    // that typing the number would give.
    return std::strtod(FloatToReportText(decimals, v).c_str(), nullptr);
}

// A missing key, a non-finite number and a magnitude of 1e15 or more all count as no value.
double tchValue(TBigIniFile& ini, const std::string& section, const char* key) {
    const double v = ini.ReadFloat(section, key, NoValue);
    return std::isfinite(v) && std::fabs(v) < 1e15 ? v : NoValue;
}

// Declared without a general body, so a row type needs its own specialisation before place can
// link with it. A row counts as free by its numbers and observed values; an error standing alone
// in it does not protect it and is overwritten with the row.
template <typename Row>
bool freeRow(const Row& r);
template <>
bool freeRow(const TAdjPoint& r) { return r.Number.empty() && !Present(r.X) && !Present(r.Y); }
template <>
bool freeRow(const TAdjAngle& r) {
    return r.LeftTarget.empty() && r.Station.empty() && r.RightTarget.empty() && !Present(r.Value);
}
template <>
bool freeRow(const TAdjDirection& r) { return r.Station.empty() && r.Target.empty() && !Present(r.Value); }
template <>
bool freeRow(const TAdjDistance& r) { return r.FromPoint.empty() && r.ToPoint.empty() && !Present(r.Value); }
template <>
bool freeRow(const TAdjHeight& r) { return r.Number.empty() && !Present(r.H); }
template <>
bool freeRow(const TAdjHeightDiff& r) { return r.FromPoint.empty() && r.ToPoint.empty() && !Present(r.Value); }

// Fills gaps from the top and never lengthens the table; rows that find no place are dropped. In a
// table of five with rows 0 and 2 taken, four new rows lead to 1, 3 and 4 being filled and a
// result of 3.
template <typename Row>
int place(std::vector<Row>& table, const std::vector<Row>& rows) {
    int placed = 0;
    std::size_t at = 0;
    for (const Row& r : rows) {
        while (at < table.size() && !freeRow(table[at])) ++at;
        if (at >= table.size()) break;
        // Stepping past the row just written matters when the new row is itself empty: it would
        // look free and be overwritten by the next.
        table[at++] = r;
        ++placed;
    }
    return placed;
}

// An angle made non-negative in the unit of the grids.
double positiveAngle(double a, const kavro::geometry::GeometryOptions& u) {
    // Adds one full turn at most, which suffices for the difference of two directions within a
    // turn: -30 becomes 370 grads or 330 degrees.
    if (Present(a) && a < 0) a += u.AnglesInGrads ? 400 : 360;
    return a;
}

// The angle from one direction to the other with growing readings: from 350 to 20 grads is -330,
// made 70.
double angleDifference(double to, double from, const kavro::geometry::GeometryOptions& u) {
    if (!Present(to) || !Present(from)) return NoValue;
    return positiveAngle(to - from, u);
}

}  // namespace

bool ImportedRows::empty() const {
    return Points.empty() && Angles.empty() && Directions.empty() && Distances.empty() && Heights.empty() &&
           HeightDiffs.empty();
}

// Links each station to its neighbours by number. For observed stations A, B and C the entries run
// from Ties[0] over A to B, from A over B to C, and from B over C to Ties[3].
std::vector<TraverseEntry> TraverseEntries(const std::vector<std::string>& paths) {
    std::vector<TraverseEntry> out;
    for (const std::string& path : paths) {
        traverse::TraverseData d;
        try {
            if (!traverse::ReadPlgTask(path, d).Ok) continue;
        } catch (const std::exception&) {
            continue;
        }
        const int n = static_cast<int>(d.Rows.size());
        std::string forward;
        // Shows that this file added an entry. Without it, out.back() could belong to the file
        // before or not exist.
        bool any = false;
        for (int i = 1; i <= n; ++i) {
            const traverse::TraverseRow& r = d.Station(i);
            // The first station with neither angle nor side ends the traverse; stations after it
            // are not read.
            if (!traverse::Given(r.Angle) && !traverse::Given(r.Side)) break;
            TraverseEntry e;
            e.Back = i == 1 ? d.Ties[0].Number : d.Station(i - 1).Number;
            e.Station = r.Number;
            e.Forward = i < n ? d.Station(i + 1).Number : std::string();
            e.Angle = r.Angle;
            e.Distance = r.Side;
            // Copied before the entry is moved into the list, as it is tested after the loop.
            forward = e.Forward;
            out.push_back(std::move(e));
            any = true;
        }
        // Applies when the last entry used has no following number, as at the final station. A
        // traverse broken off earlier keeps the next station's number.
        if (any && forward.empty()) out.back().Forward = d.Ties[3].Number;
    }
    return out;
}

ImportedRows TraverseRows(const std::vector<TraverseEntry>& entries) {
    ImportedRows out;
    for (const TraverseEntry& e : entries) {
        if (Present(e.Distance)) {
            TAdjDistance d;
            d.FromPoint = cutNumber(e.Station);
            d.ToPoint = cutNumber(e.Forward);
            d.Value = e.Distance;
            out.Distances.push_back(std::move(d));
        }
        if (Present(e.Angle)) {
            TAdjAngle a;
            a.Station = cutNumber(e.Station);
            // A negative angle is stored as its positive size with the targets exchanged: -150
            // from A to B becomes 150 with B on the left and A on the right.
            const bool swap = e.Angle < 0;
            a.LeftTarget = cutNumber(swap ? e.Forward : e.Back);
            a.RightTarget = cutNumber(swap ? e.Back : e.Forward);
            a.Value = std::fabs(e.Angle);
            out.Angles.push_back(std::move(a));
        }
    }
    return out;
}

// `third` is a height difference or a vertical angle, as the flag says. Distance 5 and height
// difference 3 give 4; distance 100 and an angle of 50 grads give 70.711.
double HorizontalDistance(double d, double third, bool heightDifference,
                          const kavro::geometry::GeometryOptions& units) {
    // Without the third value the distance comes back unreduced, so callers that must not take a
    // slope distance for a horizontal one have to test it themselves.
    if (!Present(d) || !Present(third)) return d;
    if (heightDifference) {
        // Keeps the root's argument from going negative. NoValue tells the caller that the two
        // measurements contradict each other.
        if (std::fabs(third) > std::fabs(d)) return NoValue;
        return std::sqrt(d * d - third * third);
    }
    const double z = kavro::geometry::AngleToGrads(units, units.AnglesInGrads, third);
    if (!Present(z)) return NoValue;
    // The sine is negative between 200 and 400 grads; the absolute value keeps the distance
    // positive there.
    return std::fabs(std::sin(z / kGradsPerRadian) * d);
}

// Appends to `out` without clearing it, so stations of several files add up. A picket can yield a
// row for more than one table, and the options switch off distances, angles, directions and height
// differences, but not points and heights.
void StationRows(const std::string& station, double i, bool heightDifferences, const std::vector<Picket>& pk,
                 const ImportOptions& o, ImportedRows& out) {
    const std::string st = cutNumber(station);
    // A missing instrument height counts as 0, so the height differences below are still formed.
    if (!Present(i) || i > 1e15) i = 0;
    const int xy = o.XYDecimals, hd = o.HDecimals;
    for (std::size_t p = 0; p < pk.size(); ++p) {
        const Picket& k = pk[p];
        const std::string number = cutNumber(k.Number);
        if (Present(k.X)) {
            TAdjPoint w;
            w.Number = number;
            w.X = rounded(xy, k.X);
            w.Y = rounded(xy, k.Y);
            out.Points.push_back(std::move(w));
        }
        if (Present(k.Distance) && o.Distances) {
            TAdjDistance d;
            d.FromPoint = st;
            d.ToPoint = number;
            d.Value = rounded(xy, k.Distance);
            out.Distances.push_back(std::move(d));
        }
        if (Present(k.Direction) && o.Angles) {
            TAdjAngle a;
            // Directions 10, 60 and 130 give the angles 50 and 120 when taken from the first
            // picket, and 50 and 70 between neighbours.
            if (o.FromFirst) {
                const double v = angleDifference(k.Direction, pk[0].Direction, o.Units);
                // The first picket is left out, since against itself it would give an angle of 0.
                if (Present(v) && p > 0) {
                    a.LeftTarget = cutNumber(pk[0].Number);
                    a.Value = v;
                    a.RightTarget = number;
                }
            } else if (p + 1 < pk.size()) {
                // A neighbour without a direction gives no angle; the search does not go on to the
                // picket after it.
                const double v = angleDifference(pk[p + 1].Direction, k.Direction, o.Units);
                if (Present(v)) {
                    a.LeftTarget = number;
                    a.Value = v;
                    a.RightTarget = cutNumber(pk[p + 1].Number);
                }
            }
            // A value still empty means that neither branch found a pair of directions.
            if (Present(a.Value)) {
                a.Station = st;
                a.Value = rounded(5, a.Value);
                out.Angles.push_back(std::move(a));
            }
        }
        if (Present(k.Direction) && o.Directions) {
            TAdjDirection r;
            r.Station = st;
            r.Target = number;
            r.Value = rounded(5, k.Direction);
            out.Directions.push_back(std::move(r));
        }
        // The third value is a height difference just in that mode; otherwise it is an angle and
        // must not be added to heights.
        if (Present(k.Third) && o.HeightDiffs && heightDifferences && k.TargetHeight != tachy::kNoHeightTarget) {
            TAdjHeightDiff d;
            d.FromPoint = st;
            d.ToPoint = number;
            // From instrument and target level down to the points themselves: 1.200 + 1.500 -
            // 1.600 = 1.100. A missing target height counts as 0.
            d.Value = rounded(hd, k.Third + i - (Present(k.TargetHeight) ? k.TargetHeight : 0));
            if (Present(d.Value)) out.HeightDiffs.push_back(std::move(d));
        }
        if (Present(k.H)) {
            TAdjHeight h;
            h.Number = number;
            h.H = rounded(hd, k.H);
            out.Heights.push_back(std::move(h));
        }
    }
}

ImportedRows TachymetryRows(const std::vector<std::string>& paths, const ImportOptions& o) {
    ImportedRows out;
    for (const std::string& path : paths) {
        tachy::Station st;
        try {
            if (!tachy::ReadTchTask(path, st).ok()) continue;
        } catch (const std::exception&) {
            continue;
        }
        // The coordinates the task keeps beside its pickets ("11" to "13").
        std::unique_ptr<TBigIniFile> ini;
        // If this second reading fails, the station is still imported, without coordinates and
        // heights.
        try {
            ini = std::make_unique<TBigIniFile>(path);
        } catch (const std::exception&) {
        }
        const bool dh = st.Verticals == tachy::VerticalMode::HeightDifference;
        const bool reduce = st.Distances == tachy::DistanceMode::Spatial;
        std::vector<Picket> pickets;
        for (int p = 1; p <= tachy::kMaxRows; ++p) {
            const tachy::ObservationRow& r = st.Rows[p];
            // The first row with no direction, distance or vertical value ends the list, even if
            // filled rows follow.
            if (!Present(r.Direction) && !Present(r.Distance) && !Present(r.Vertical)) break;
            // Dropped before the pickets are collected, so with OnlyTies the first picket and the
            // neighbours in StationRows are ties as well.
            if (o.OnlyTies && !r.Reference) continue;
            Picket k;
            k.Number = r.Number;
            k.Direction = r.Direction;
            k.Distance = r.Distance;
            k.Third = r.Vertical;
            k.TargetHeight = r.TargetHeight;
            if (ini) {
                // The section is named after the row, so the row number has to be used here, not
                // the place among the kept pickets.
                const std::string sec = std::to_string(p);
                k.X = tchValue(*ini, sec, "11");
                k.Y = tchValue(*ini, sec, "12");
                k.H = tchValue(*ini, sec, "13");
            }
            if (reduce && Present(k.Distance) && Present(k.Third)) {
                // Just the distance is replaced. Third stays as measured, because StationRows may
                // still need it for the height difference.
                k.Distance = HorizontalDistance(k.Distance, k.Third, dh, o.Units);
                // A height difference above the distance: the picket is wrong.
                if (!Present(k.Distance)) continue;
            }
            pickets.push_back(std::move(k));
        }
        if (ini) ini->Modified = false;
        StationRows(st.Data.Number, st.Data.InstrumentHeight, dh, pickets, o, out);
    }
    return out;
}

ImportedRows FieldBookRows(const std::vector<std::string>& paths, const ImportOptions& o) {
    ImportedRows out;
    fieldbook::DziFormat f;
    // The reader gets the same units and decimals as the rounding below, so both treat the values
    // alike.
    f.Angles = o.Units;
    f.XYDecimals = o.XYDecimals;
    f.HeightDecimals = o.HDecimals;
    const int xy = o.XYDecimals, hd = o.HDecimals;
    for (const std::string& path : paths) {
        fieldbook::FieldBooks b;
        try {
            if (!fieldbook::ReadDziTask(path, b, f).Read) continue;
        } catch (const std::exception&) {
            continue;
        }
        if (o.Angles)
            for (const fieldbook::AngleStationRecord& r : b.Angles) {
                // The first record without an angle ends this table; the sides are read
                // independently of it.
                if (!Present(r.Angle)) break;
                TAdjAngle a;
                a.LeftTarget = cutNumber(r.LeftTarget);
                a.Station = cutNumber(r.Station);
                a.RightTarget = cutNumber(r.RightTarget);
                a.Value = rounded(5, r.Angle);
                out.Angles.push_back(std::move(a));
            }
        for (const fieldbook::SideRecord& r : b.Sides) {
            if (!Present(r.Hz) && !Present(r.Dp) && !Present(r.Dzred)) break;
            double d = r.Dzred;
            // The reduced distance is preferred, and a slope distance is used if it can be reduced
            // by its angle. Testing V is essential: HorizontalDistance would otherwise hand back
            // the slope distance as if it were horizontal.
            if (!Present(d) && Present(r.Dp) && Present(r.V)) d = HorizontalDistance(r.Dp, r.V, false, o.Units);
            const std::string from = cutNumber(r.Start), to = cutNumber(r.End);
            // The values are assigned by position, so this depends on the field order station,
            // target, value; the height difference below likewise on from, to, value.
            if (Present(r.Hz) && o.Directions) out.Directions.push_back({from, to, rounded(5, r.Hz)});
            if (Present(d) && o.Distances) {
                TAdjDistance s;
                s.FromPoint = from;
                s.ToPoint = to;
                s.Value = rounded(xy, d);
                out.Distances.push_back(std::move(s));
            }
            if (Present(r.DH) && o.HeightDiffs) out.HeightDiffs.push_back({from, to, rounded(hd, r.DH)});
        }
    }
    return out;
}

// A result smaller than the number of rows in `r` means that a table was full and rows were left
// out.
int PlaceImportedRows(Twyrownania& w, const ImportedRows& r) {
    return place(w.Points, r.Points) + place(w.Angles, r.Angles) + place(w.Directions, r.Directions) +
           place(w.Distances, r.Distances) + place(w.Heights, r.Heights) + place(w.HeightDiffs, r.HeightDiffs);
}

}  // namespace kavro::adjust
