/*
 * Finds points with repeated numbers or lying close together, fetches their table rows and formats
 * them as a report. The near-point search works on plain coordinates: NearPointInputs reads them
 * from the table, FindNearPoints joins them into groups, and RowsOfGroup looks the members up
 * again by Id_p. Repeated numbers come from comparing neighbours in the number index. The
 * functions that take the table move its cursor and switch its index, and a DisplayIndex guard
 * puts the display index back when they leave.
 */
#include "core/pointtable/nearpoints.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <unordered_map>

#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::pointtable {

namespace {

using kavro::db::Value;
using kavro::store::NoValue;

// Also false for infinities and NaN, so coordinates that pass can be ordered, subtracted and used
// as map keys.
bool present(double v) { return std::isfinite(v) && std::fabs(v) < NoValue; }

// Groups by union of sets; a set's root is its smallest member, so the
// root's walk number is the group number.
struct Groups {
    std::vector<std::uint32_t> parent;
    // Shortens the path as it climbs by pointing entries at their grandparents. A parent is never
    // greater than its child, so the climb ends.
    std::uint32_t find(std::uint32_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }
    void join(std::uint32_t a, std::uint32_t b) {
        a = find(a);
        b = find(b);
        if (a == b) return;
        // Hanging the larger root under the smaller keeps the smallest member as the root, on
        // which the group numbers depend.
        if (b < a) std::swap(a, b);
        parent[b] = a;
    }
};

// The mask keeps a negative iy out of the upper half: -1 becomes 0xffffffff there and leaves ix
// alone. Negative numbers do occur, as the search looks two cells beyond the edge.
std::uint64_t cellKey(std::int64_t ix, std::int64_t iy) {
    return (static_cast<std::uint64_t>(ix) << 32) ^ static_cast<std::uint64_t>(iy & 0xffffffff);
}

// Counts characters, not bytes, since a Polish letter takes two bytes in UTF-8 and would shift the
// column. Text that is too long is cut to keep the frame straight.
std::string padLeft(std::string text, std::size_t width) {
    const std::size_t n = kavro::text::lengthInChars(text);
    if (n > width) return kavro::text::leftChars(text, width);
    return std::string(width - n, ' ') + text;
}

std::string fixed(double v, int decimals, std::size_t width) {
    // Written as a negation so that NaN gives a blank cell too, like a missing value. Otherwise
    // 12.5 with 2 decimals in width 9 becomes four blanks and "12.50".
    if (!(v < 1e15)) return std::string(width, ' ');
    // '.' whatever the locale.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 9));
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
    // A value wider than its column is written whole, never cut.
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string number(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// A null coordinate becomes NoValue, which present() rejects and fixed() prints as blanks.
double floatOr(kavro::db::Field f) { return f.isNull() ? NoValue : f.asFloat(); }

// Reads the row the table stands on, so the caller must have positioned it first.
ResultRow readRow(Ttabele& table) {
    kavro::db::Table& t = table.Points;
    ResultRow r;
    r.Id_p = static_cast<std::int32_t>(t.field("Id_p").asInteger());
    r.Number = t.field("Numer").asString();
    const auto kod = t.field("Kod");
    if (!kod.isNull()) r.Code = table.GetCodeText(static_cast<std::int32_t>(kod.asInteger()));
    r.X = floatOr(t.field("x"));
    r.Y = floatOr(t.field("y"));
    r.H = floatOr(t.field("h"));
    return r;
}

// Leaves the point table on moj however the body ends.
struct DisplayIndex {
    kavro::db::Table& t;
    // A destructor is noexcept by default, so an exception let out of here would end the program,
    // even during normal return.
    ~DisplayIndex() {
        try {
            t.setIndex("moj");
        } catch (...) {
        }
    }
};

}  // namespace

// Binary search, which relies on Entries being sorted by group. An unknown group gives an empty
// span. The span points into Entries, so Remove invalidates it.
std::span<const NearPointEntry> NearPointGroups::Group(std::int32_t group) const {
    auto lo = std::lower_bound(Entries.begin(), Entries.end(), group,
                               [](const NearPointEntry& e, std::int32_t g) { return e.Group < g; });
    auto hi = std::upper_bound(lo, Entries.end(), group,
                               [](std::int32_t g, const NearPointEntry& e) { return g < e.Group; });
    return {lo, hi};
}

// Erasing keeps the order Group() needs. The Groups list is not touched, so a group listed there
// may be left with one entry or none.
void NearPointGroups::Remove(std::int32_t id) {
    std::erase_if(Entries, [id](const NearPointEntry& e) { return e.Id_p == id; });
}

NearPointGroups FindNearPoints(std::span<const NearPointInput> points, double radius,
                               const std::function<bool()>& cancelled) {
    NearPointGroups result;
    // A radius that is negative, zero or not a number becomes 0, which leaves only points at
    // identical coordinates near each other.
    const double r = std::isfinite(radius) && radius > 0 ? radius : 0;
    const double r2 = r * r;

    // Cells of side 2R/3: two points of one cell are near each other, so a
    // cell's points always share one group, and every point near a point
    // lies within two cells of it. Cells are never so small that the cell
    // numbers of the extent overflow; larger cells lose the first property
    // and are searched point by point.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto& p : points) {
        if (!present(p.X) || !present(p.Y)) continue;
        if (!any) {
            minX = maxX = p.X;
            minY = maxY = p.Y;
            any = true;
        }
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    // With radius 3 the side is 2 and the diagonal about 2.83, so points of one cell are always
    // near. Points 3 apart, at 1.9 and 4.9 from the edge, fall in cells 0 and 2, hence the search
    // two cells each way.
    const double wanted = r / 1.5;
    // The extent is held to about a million cells per axis, so both cell numbers fit in cellKey.
    // For radius 0.15 over an extent of 1000000 the side rises from 0.1 to about 0.95, and cliques
    // turns false.
    double cell = std::max({wanted, (maxX - minX) / 1048576.0, (maxY - minY) / 1048576.0});
    const bool cliques = r > 0 && cell == wanted;
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;

    Groups groups;
    groups.parent.reserve(points.size());
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
    cells.reserve(points.size());
    std::map<std::pair<double, double>, std::uint32_t> same;
    std::size_t walked = 0;
    for (const auto& p : points) {
        const auto i = static_cast<std::uint32_t>(walked);
        // Every walked point gets an entry, even one without coordinates, so that indices in
        // parent and points agree. Such a point simply stays alone in its group.
        groups.parent.push_back(i);
        ++walked;
        if (present(p.X) && present(p.Y) && r == 0) {
            // Only points at the very same place are near.
            const auto [it, fresh] = same.try_emplace({p.X == 0 ? 0.0 : p.X, p.Y == 0 ? 0.0 : p.Y}, i);
            if (!fresh) groups.join(i, it->second);
        } else if (present(p.X) && present(p.Y)) {
            const auto ix = static_cast<std::int64_t>(std::floor((p.X - minX) / cell));
            const auto iy = static_cast<std::int64_t>(std::floor((p.Y - minY) / cell));
            for (std::int64_t dx = -2; dx <= 2; ++dx) {
                for (std::int64_t dy = -2; dy <= 2; ++dy) {
                    const auto it = cells.find(cellKey(ix + dx, iy + dy));
                    if (it == cells.end()) continue;
                    const auto& members = it->second;
                    // One member stands for the whole cell here: if it is in the group of i
                    // already, so are the others.
                    if (cliques && groups.find(members.front()) == groups.find(i)) continue;
                    for (std::uint32_t j : members) {
                        const double ddx = p.X - points[j].X;
                        const double ddy = p.Y - points[j].Y;
                        if (ddx * ddx + ddy * ddy <= r2) {
                            // A point can tie earlier groups together. With radius 2 and x of 0, 3
                            // and 1.5, the first two start apart, but the third is near both and
                            // all three end in group 1.
                            groups.join(i, j);
                            if (cliques) break;
                        }
                    }
                }
            }
            // Added only after the search, so a point is compared with earlier points and not with
            // itself.
            cells[cellKey(ix, iy)].push_back(i);
        }
        if (cancelled && cancelled()) {
            // A request that comes after the last point cuts nothing off, so the result then
            // counts as complete.
            result.Cancelled = walked < points.size();
            break;
        }
    }

    result.Walked = walked;
    result.Entries.reserve(walked);
    std::vector<std::uint32_t> sizes(walked, 0);
    for (std::size_t i = 0; i < walked; ++i) {
        const std::uint32_t g = groups.find(static_cast<std::uint32_t>(i));
        ++sizes[g];
        // Group numbers are roots plus one and may have gaps: if only the first and third of four
        // points are near, the groups are 1, 2, 1 and 4, and Groups holds just 1.
        result.Entries.push_back({points[i].Id_p, points[i].X, points[i].Y, static_cast<std::int32_t>(g + 1)});
    }
    for (std::size_t g = 0; g < walked; ++g)
        if (sizes[g] >= 2) result.Groups.push_back(static_cast<std::int32_t>(g + 1));
    std::sort(result.Entries.begin(), result.Entries.end(), [](const NearPointEntry& a, const NearPointEntry& b) {
        return a.Group != b.Group ? a.Group < b.Group : a.Id_p < b.Id_p;
    });
    return result;
}

std::vector<NearPointInput> NearPointInputs(Ttabele& table) {
    kavro::db::Table& t = table.Points;
    DisplayIndex keep{t};
    t.setIndex("moj");
    std::vector<NearPointInput> points;
    // A negative count turned into size_t would ask for an enormous reserve, so it is raised to 0.
    points.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, t.recordCount())));
    const int id = t.fieldIndex("Id_p"), x = t.fieldIndex("x"), y = t.fieldIndex("y");
    for (t.first(); t.hasCurrent() && !t.eof(); t.next())
        points.push_back({static_cast<std::int32_t>(t.field(id).asInteger()), floatOr(t.field(x)),
                          floatOr(t.field(y))});
    // eof is set by next() on the last row, which was read already.
    return points;
}

// Compares neighbours only, so equal numbers must arrive next to each other. "A1", "a1", "a1",
// "B2" gives just "A1": the second repeat finds it at the back of the list already.
std::vector<std::string> RepeatedNumbers(std::span<const std::string> numbers) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i].empty() || !kavro::text::equalsNoCase(numbers[i], numbers[i - 1])) continue;
        std::string upper = kavro::text::toUpper(numbers[i]);
        if (out.empty() || out.back() != upper) out.push_back(std::move(upper));
    }
    return out;
}

std::vector<std::string> DuplicateNumbers(Ttabele& table) {
    kavro::db::Table& t = table.Points;
    DisplayIndex keep{t};
    t.setIndex("numer");
    std::vector<std::string> numbers;
    for (t.first(); t.hasCurrent() && !t.eof(); t.next()) numbers.push_back(t.field("Numer").asString());
    return RepeatedNumbers(numbers);
}

std::vector<ResultRow> RowsWithNumber(Ttabele& table, const std::string& number) {
    kavro::db::Table& t = table.Points;
    DisplayIndex keep{t};
    std::vector<ResultRow> rows;
    t.setIndex("numer");
    if (t.findKey({Value(number)})) {
        for (; t.hasCurrent() && !t.eof(); t.next()) {
            // The number index keeps equal numbers together, so the first different one ends the
            // run.
            if (!kavro::text::equalsNoCase(t.field("Numer").asString(), number)) break;
            rows.push_back(readRow(table));
        }
    }
    // The caller always gets at least one row; its Id_p of -1 is refused by DeleteResultPoint.
    if (rows.empty()) rows.emplace_back();
    return rows;
}

// Values come fresh from the table rather than from the search, and points whose rows are gone
// since then are left out.
std::vector<ResultRow> RowsOfGroup(Ttabele& table, const NearPointGroups& groups, std::int32_t group) {
    kavro::db::Table& t = table.Points;
    DisplayIndex keep{t};
    t.setIndex("id_p");
    std::vector<ResultRow> rows;
    for (const NearPointEntry& e : groups.Group(group))
        if (t.findKey({Value(e.Id_p)})) rows.push_back(readRow(table));
    if (rows.empty()) rows.emplace_back();
    return rows;
}

bool DeleteResultPoint(Ttabele& table, std::int32_t id, const PointStoreHooks& hooks) {
    kavro::db::Table& t = table.Points;
    DisplayIndex keep{t};
    t.setIndex("id_p");
    if (id < 0 || !t.findKey({Value(id)})) return false;
    // The layer must be read before deleteRow, while the cursor is still on this row; the hook
    // needs it afterwards. Search results held by the caller keep the point until Remove is called
    // on them.
    const auto layer = static_cast<std::int32_t>(t.field("warstwa").asInteger());
    t.deleteRow();
    if (hooks.DetachPoint) hooks.DetachPoint(table, id, layer, true);
    return true;
}

// The widths 13, 7, 11, 11 and 9 add up to 51, and six bars make 57, the length of the frame in
// NearPointReport. Widths, frame and heading must change together.
std::string ReportBodyLine(const ResultRow& row, const ReportFormat& f) {
    std::string line = "|";
    for (const std::string& cell : {padLeft(row.Number, 13), padLeft(row.Code, 7), fixed(row.X, f.XYDecimals, 11),
                                    fixed(row.Y, f.XYDecimals, 11), fixed(row.H, f.HDecimals, 9)}) {
        line += cell;
        line += '|';
    }
    return line;
}

std::vector<ReportLine> NearPointReport(const std::vector<std::vector<ResultRow>>& entries, const ReportFormat& f) {
    const std::string frame(57, '-');
    std::vector<ReportLine> lines;
    lines.push_back({10, "^j\"0\"b\"1\"h\"" + number(f.TitleHeight) + "\"t\"1\"^PUNKTY BLISKIE"});
    // Each entry gets its own heading and closing frame, so an entry with the single empty row
    // still prints as a whole table with blank cells.
    for (const auto& rows : entries) {
        lines.push_back({10, "^b\"0\"h\"" + number(f.TextHeight) + "\"^"});
        lines.push_back({1, frame});
        lines.push_back({1, "^j\"1\"b\"1\"^|    Numer    |  Kod  |     X     |     Y     |    H    |"});
        lines.push_back({5, "^j\"2\"b\"0\"^"});
        lines.push_back({1, frame});
        for (const ResultRow& r : rows) lines.push_back({5, ReportBodyLine(r, f)});
        lines.push_back({2, frame});
    }
    return lines;
}

}  // namespace kavro::pointtable
