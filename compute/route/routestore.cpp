/*
 * Hands computed route points to a store callback and collects the polylines for the map. Storing
 * walks the selected tables in a fixed order, each with its own end rule, and writes back into a
 * row the number its point was stored under. Because of that the route data is changed by storing,
 * while the map lines only read it and carry whatever numbers the rows hold at that moment.
 */
#include "compute/route/routestore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/text/codepage.h"

namespace kavro::route {

// Tag 2 sets index 1, StoreIntermediate; a tag outside 0 to 5 leaves every flag false, so nothing
// is stored.
StoreSelection SelectionOfTag(int tag) {
    StoreSelection s{};
    if (tag == 0) s.fill(true);
    else if (tag >= 1 && tag <= StoreTableCount) s[static_cast<std::size_t>(tag - 1)] = true;
    return s;
}

namespace {

// The comparison uses the full stored number, the assignment cuts it to NumberLength characters.
void setNumber(std::string& held, const std::string& stored) {
    if (held != stored) held = kavro::text::leftChars(stored, PointRecord::NumberLength);
}

// Stores one route point; the row takes what was stored when the number
// changed.
bool storeRow(RoutePoint& row, bool withHeight, const RouteStoreFn& store) {
    // A row without X or Y is passed over uncounted, but does not end the table.
    if (!HasXY(row.point)) return false;
    PointRecord p = row.point;
    p.code.clear();
    if (!withHeight) p.H = NoValue;
    std::string number = p.number;
    if (!store(p, number)) return false;
    // With the number unchanged the row stays untouched. Otherwise it takes the stored copy, so
    // its code is emptied too, and its height as well when stored without one.
    if (number != row.point.number) {
        row.point = p;
        setNumber(row.point.number, number);
    }
    return true;
}

template <class Row, class End, class Each>
int walk(std::vector<Row>& rows, int capacity, End ends, Each each) {
    int stored = 0;
    const int n = std::min<int>(capacity, static_cast<int>(rows.size()));
    // The end rule is asked before the row is handled. A row that is refused by `each` adds
    // nothing to the count and the walk goes on.
    for (int i = 0; i < n && !ends(rows[static_cast<std::size_t>(i)]); ++i)
        if (each(rows[static_cast<std::size_t>(i)])) ++stored;
    return stored;
}

}  // namespace

int StoreRoutePoints(RouteData& d, const StoreSelection& s, const RouteStoreFn& store) {
    int stored = 0;
    if (s[StoreMain])
        stored += walk(d.mainPoints, MainPointCapacity, [](const RoutePoint& r) { return !IsGiven(r.point.X); },
                       [&](RoutePoint& r) { return storeRow(r, false, store); });
    // A row with a height but no X does not end these tables; storeRow then skips it. Main points
    // end at the first missing X, whatever the height.
    const auto pointEnd = [](const RoutePoint& r) { return !IsGiven(r.point.X) && !IsGiven(r.point.H); };
    if (s[StoreIntermediate])
        stored += walk(d.intermediate, IntermediateCapacity, pointEnd,
                       [&](RoutePoint& r) { return storeRow(r, true, store); });
    if (s[StoreAdditional])
        stored += walk(d.additional, AdditionalCapacity, pointEnd,
                       [&](RoutePoint& r) { return storeRow(r, true, store); });
    if (s[StoreEdge])
        stored += walk(
            d.edgePoints, AdditionalCapacity,
            [](const EdgePoint& r) { return !IsGiven(r.point.X) && !IsGiven(r.point.Y); },
            [&](EdgePoint& r) {
                // The end rule needs both X and Y missing, so a row with just one of them gets
                // here and is skipped.
                if (!HasXY(r.point)) return false;
                PointRecord p{r.point.number, r.point.X, r.point.Y, r.point.H, ""};
                std::string number = p.number;
                if (!store(p, number)) return false;
                setNumber(r.point.number, number);
                return true;
            });
    if (s[StoreControl])
        stored += walk(
            d.controlPoints, ControlPointCapacity,
            [](const ControlPoint& r) { return !IsGiven(r.point.X) && !IsGiven(r.point.Y); },
            [&](ControlPoint& r) {
                if (!HasXY(r.point)) return false;
                PointRecord p{r.point.number, r.point.X, r.point.Y, r.point.H, ""};
                std::string number = p.number;
                if (!store(p, number)) return false;
                setNumber(r.point.number, number);
                return true;
            });
    return stored;
}

std::vector<kavro::edits::RouteLine> RouteMapLines(const RouteData& d) {
    std::vector<kavro::edits::RouteLine> lines;
    kavro::edits::RouteLine current;
    // A moved-from vector has no guaranteed content, hence the clear before the next line is
    // gathered.
    const auto close = [&] {
        if (!current.empty()) lines.push_back(std::move(current));
        current.clear();
    };
    std::int16_t kindBefore = 1;
    for (const RoutePoint& r : d.intermediate) {
        if (r.point.X > EmptyLimit || r.point.Y > EmptyLimit) break;
        // Kinds 1, 1, 10, 10, 11 give three lines, of two, two and one vertices. A kind up to 9
        // does not break the line, even after an offset kind.
        if (r.kind > 9 && r.kind != kindBefore) close();
        current.push_back({r.point.number, r.point.X, r.point.Y});
        kindBefore = r.kind;
    }
    // Closes the last axis or offset line, so the edge points below start one of their own.
    close();
    for (const EdgePoint& r : d.edgePoints) {
        if (r.point.X > EmptyLimit || r.point.Y > EmptyLimit) break;
        current.push_back({r.point.number, r.point.X, r.point.Y});
    }
    close();
    return lines;
}

}  // namespace kavro::route
