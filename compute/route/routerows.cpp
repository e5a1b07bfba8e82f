/*
 * Edits the route tables by whole rows, numbers their points and interprets what is typed or spun
 * in the entry fields. The vectors' length is the tables' capacity: nothing here resizes them, and
 * unused rows are just empty records. onTable turns a RowTable value into the matching vector, so
 * one generic lambda serves the different row types, and the holds overloads decide what counts as
 * data. Pasting and renumbering go to their own tables directly and take the first row without X
 * as the end of the rows in use.
 */
#include "compute/route/routerows.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <string>
#include <vector>

#include "compute/route/routecompute.h"
#include "platform/text/codepage.h"

namespace kavro::route {

namespace {

bool given(double v) { return IsGiven(v); }
bool anyPoint(const PointRecord& p) {
    return !p.number.empty() || !p.code.empty() || given(p.X) || given(p.Y) || given(p.H);
}

// One filled field is enough, even a remark or a curve type, since InsertRow relies on this to
// decide whether the last row may be dropped.
bool holds(const RouteVertex& v) {
    return anyPoint(v.point) || given(v.hekt) || given(v.metr) || given(v.k1) || given(v.k2) || given(v.luk) ||
           given(v.r) || given(v.gamma) || v.typ != CurveType::NotSet || !v.uwagi.empty();
}
bool holds(const RoutePoint& p) {
    return anyPoint(p.point) || given(p.hekt) || given(p.metr) || given(p.spadek) || given(p.przes) ||
           given(p.przesH) || !p.uwagi.empty();
}
bool holds(const VerticalCurvePoint& p) { return anyPoint(p.point) || given(p.hekt) || given(p.metr) || given(p.r); }
bool holds(const EdgeDefinition& e) {
    return given(e.hekt) || given(e.metr) || given(e.przes) || given(e.spadek) || given(e.przesH);
}
// Only the point itself counts; a computed station or offset alone does not make the row hold
// data.
bool holds(const StationQuery& q) { return anyPoint(q.point); }
bool holds(const ControlSection& s) {
    return given(s.hektL) || given(s.metrL) || given(s.hektR) || given(s.metrR) || given(s.spadekL) ||
           given(s.spadekR);
}
bool holds(const ControlPoint& p) { return anyPoint(p.point); }

// f has to return the same type for each table, as the return type is deduced once. A value
// without a table, such as None, gives that type's zero: capacity 0, or false from the row
// commands.
template <typename F>
auto onTable(RouteData& d, RowTable t, F f) {
    switch (t) {
        case RowTable::Vertices: return f(d.vertices);
        case RowTable::Additional: return f(d.additional);
        case RowTable::Vertical: return f(d.vertical);
        case RowTable::EdgeDefinitions: return f(d.edgeDefinitions);
        case RowTable::StationQueries: return f(d.stationQueries);
        case RowTable::ControlSections: return f(d.controlSections);
        case RowTable::ControlPoints: return f(d.controlPoints);
        default: return decltype(f(d.vertices)){};
    }
}

// Gives the row count when the table is full, and the pastes then stop before writing anything.
template <typename Row>
int firstFree(const std::vector<Row>& rows) {
    int n = 0;
    while (n < static_cast<int>(rows.size()) && IsGiven(rows[static_cast<std::size_t>(n)].point.X)) ++n;
    return n;
}

}  // namespace

int RowCapacity(const RouteData& d, RowTable t) {
    // The cast only lets a const route through the shared helper; the lambda reads the size and
    // changes nothing.
    return onTable(const_cast<RouteData&>(d), t, [](auto& rows) { return static_cast<int>(rows.size()); });
}

bool RowHoldsData(const RouteData& d, RowTable t, int row) {
    return onTable(const_cast<RouteData&>(d), t, [row](auto& rows) {
        return row >= 0 && row < static_cast<int>(rows.size()) && holds(rows[static_cast<std::size_t>(row)]);
    });
}

bool InsertRow(RouteData& d, RowTable t, int row) {
    return onTable(d, t, [row](auto& rows) {
        const int n = static_cast<int>(rows.size());
        // The range test also covers an empty table: with n = 0 it refuses whatever row is asked
        // for before back() is reached.
        if (row < 0 || row >= n || holds(rows.back())) return false;
        // Runs from the end backwards, so each row is copied on before it is overwritten. With
        // five rows and row = 1, 3 goes to 4, 2 to 3 and 1 to 2, then 1 is cleared.
        for (int i = n - 1; i > row; --i) rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i - 1)];
        rows[static_cast<std::size_t>(row)] = {};
        return true;
    });
}

bool DeleteRow(RouteData& d, RowTable t, int row) {
    return onTable(d, t, [row](auto& rows) {
        const int n = static_cast<int>(rows.size());
        if (row < 0 || row >= n) return false;
        // Runs forwards for the same reason: deleting row 0 of A, B, C leaves B, C and an empty
        // row.
        for (int i = row; i < n - 1; ++i) rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i + 1)];
        rows.back() = {};
        return true;
    });
}

int PasteStationQueries(RouteData& d, const std::vector<PointRecord>& points) {
    int row = firstFree(d.stationQueries), pasted = 0;
    for (const PointRecord& p : points) {
        if (row >= static_cast<int>(d.stationQueries.size())) break;
        PointRecord& to = d.stationQueries[static_cast<std::size_t>(row++)].point;
        to.number = text::leftChars(p.number, PointRecord::NumberLength);
        to.code = text::leftChars(p.code, 10);
        to.X = p.X;
        to.Y = p.Y;
        to.H = p.H;
        ++pasted;
    }
    return pasted;
}

int PasteControlPoints(RouteData& d, const std::vector<PointRecord>& points) {
    int row = firstFree(d.controlPoints), pasted = 0;
    for (const PointRecord& p : points) {
        if (row >= static_cast<int>(d.controlPoints.size())) break;
        // A new record replaces the whole row, so nothing computed for an earlier point stays
        // behind.
        ControlPoint c;
        c.point.number = text::leftChars(p.number, PointRecord::NumberLength);
        c.point.code = text::leftChars(p.code, 10);
        c.point.X = p.X;
        c.point.Y = p.Y;
        c.point.H = p.H;
        d.controlPoints[static_cast<std::size_t>(row++)] = c;
        ++pasted;
    }
    return pasted;
}

// Prefixes A, A, K give 1 and three equal ones give 2.
int EqualNeighbourPrefixes(const RouteOptions& o) {
    return (o.NumberingStraight.prefix == o.NumberingArc.prefix ? 1 : 0) +
           (o.NumberingArc.prefix == o.NumberingClothoid.prefix ? 1 : 0);
}

bool RenumberNeedsQuestion(const RouteOptions& o, bool continuous) {
    return EqualNeighbourPrefixes(o) > 0 && !continuous;
}

void RenumberPoints(RouteData& d) {
    RouteOptions& o = d.options;
    // Index 0 is straight, 1 arc and 2 clothoid in all three arrays, and k relies on that order.
    // The counters are copies, so the starts in the options stay as set.
    std::int64_t counters[3] = {o.NumberingStraight.start, o.NumberingArc.start, o.NumberingClothoid.start};
    const std::string* prefixes[3] = {&o.NumberingStraight.prefix, &o.NumberingArc.prefix,
                                      &o.NumberingClothoid.prefix};
    std::int64_t continuous = o.ContinuousStart;
    static const char* const kinds[3] = {"Prosta", "Łuk kołowy", "Klotoida"};
    for (std::size_t i = 0; i < d.intermediate.size() && i < IntermediateCapacity; ++i) {
        RoutePoint& p = d.intermediate[i];
        if (p.point.X > 1e19) break;
        int k = -1;
        for (int j = 0; j < 3; ++j)
            if (p.uwagi == kinds[j]) k = j;
        // A point with another description keeps its number and uses up no count.
        if (k < 0) continue;
        // Kept because the main points are matched on the number this point had before.
        const std::string old = p.point.number;
        // A reference, so the increment below advances the chosen counter itself. With prefix L
        // and start 5, successive arcs become L5 and L6.
        std::int64_t& counter = o.ContinuousNumbering ? continuous : counters[k];
        p.point.number = text::leftChars(*prefixes[k] + std::to_string(counter), PointRecord::NumberLength);
        ++counter;
        const double station = StationOf(p.hekt, p.metr);
        for (std::size_t m = 0; m < d.mainPoints.size() && m < MainPointCapacity; ++m) {
            RoutePoint& main = d.mainPoints[m];
            if (main.point.X > 1e19) break;
            // The station has to agree as well as the number: 1234.500 and 1234.503 match,
            // 1234.510 does not.
            if (main.point.number == old && std::fabs(StationOf(main.hekt, main.metr) - station) < 0.005) {
                main.point.number = p.point.number;
                break;
            }
        }
    }
}

std::string StationNumber(double hekt, double metr, bool nrDok) {
    const double station = StationOf(hekt, metr);
    return text::leftChars(FormatReportNumber(station, nrDok ? 2 : 0, 0), PointRecord::NumberLength);
}

bool NumberAdditionalPoint(RouteData& d, int row) {
    if (row < 0 || row >= static_cast<int>(d.additional.size())) return false;
    RoutePoint& p = d.additional[static_cast<std::size_t>(row)];
    if (!p.point.number.empty()) return false;
    p.point.number = StationNumber(p.hekt, p.metr, d.options.nr_dok);
    return true;
}

int EdgeSpin(RouteOptions& o, int edge, double typed, bool up) {
    if (edge < 1 || edge > 10) edge = 1;
    // edge is brought into 1 to 10 first because it indexes ODS_K. The value is stored before the
    // direction is looked at, so an empty one clears the offset even though moving up is then
    // refused.
    o.ODS_K[edge - 1] = typed;
    if (up) {
        if (!IsGiven(typed)) return edge;
        return edge >= 9 ? 1 : edge + 1;
    }
    return edge <= 1 ? 1 : edge - 1;
}

int DecimalsSpin(int decimals, bool up) {
    if (up) return decimals < 5 ? decimals + 1 : decimals;
    return decimals > 1 ? decimals - 1 : decimals;
}

// Spaces are dropped wherever they stand, so "1 234,5" reads as 1234.5. On failure value is left
// untouched.
bool ParseNumber(const std::string& text, double& value) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c == ',' ? '.' : c;
    if (s.empty()) {
        value = NoValue;
        return true;
    }
    // Whatever the locale's separator.
    double v = 0;
    // from_chars takes no leading plus sign, so it is stepped over.
    const char* first = s.c_str() + (s[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, s.c_str() + s.size(), v);
    // The whole text has to be used up, which turns down "12a". from_chars accepts "inf" and
    // "nan", hence the isfinite test.
    if (r.ec != std::errc() || r.ptr != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > EmptyLimit)
        return false;
    value = v;
    return true;
}

}  // namespace kavro::route
