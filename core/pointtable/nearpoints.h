#pragma once
// Points that may describe the same thing: numbers that occur more than
// once, and groups of points lying closer together than a radius.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "settings/optiondefaults.h"

class Ttabele;
struct PointStoreHooks;

namespace kavro::pointtable {

// A point of the near-point search, in the walk order.
struct NearPointInput {
    std::int32_t Id_p = 0;
    double X = 1e20;
    double Y = 1e20;
};

struct NearPointEntry {
    std::int32_t Id_p = 0;
    double X = 1e20;
    double Y = 1e20;
    std::int32_t Group = 0;
    bool operator==(const NearPointEntry&) const = default;
};

struct NearPointGroups {
    // Every point walked, ordered by (group, Id_p).
    std::vector<NearPointEntry> Entries;
    // The groups of at least two points, increasing.
    std::vector<std::int32_t> Groups;
    std::size_t Walked = 0;
    bool Cancelled = false;

    // The entries of one group, in Id_p order.
    std::span<const NearPointEntry> Group(std::int32_t group) const;
    // Drops a point's entry (its row was deleted).
    void Remove(std::int32_t id);
};

// Walks the points in order, numbering them 1, 2, 3 ...; a point whose
// squared distance to an earlier one is not greater than radius² joins
// that point's group, and groups so joined take the smallest number. A point
// without X or Y (1e20 or more, or no number) is near nothing. `cancelled`,
// asked after every point, stops the walk with the groups found so far.
NearPointGroups FindNearPoints(std::span<const NearPointInput> points, double radius,
                               const std::function<bool()>& cancelled = {});

// The points of the table in its display order (index moj), every row.
std::vector<NearPointInput> NearPointInputs(Ttabele& table);

// Numbers given in the order of the table's number index: each non-empty
// number equal (letter case ignored) to the one before it, once, in capitals.
std::vector<std::string> RepeatedNumbers(std::span<const std::string> numbersInIndexOrder);
// The same over the table; leaves it on its display index.
std::vector<std::string> DuplicateNumbers(Ttabele& table);

// A row of the results grid; Id_p -1 for the empty row.
struct ResultRow {
    std::int32_t Id_p = -1;
    std::string Number;
    std::string Code;
    double X = 1e20, Y = 1e20, H = 1e20;
};
// The points whose number equals `number` without regard to case; one empty
// row when there is none. The table is left on its display index.
std::vector<ResultRow> RowsWithNumber(Ttabele& table, const std::string& number);
// The points of a group, found again by Id_p; one empty row when none is
// left.
std::vector<ResultRow> RowsOfGroup(Ttabele& table, const NearPointGroups& groups, std::int32_t group);

// Deletes the point row `id` and detaches the point from the map with
// what hangs on it (the hooks' DetachPoint). False when there is no such
// row. The table is left on its display index.
bool DeleteResultPoint(Ttabele& table, std::int32_t id, const PointStoreHooks& hooks);

// The report of the list: markup lines with their kinds, in order.
struct ReportLine {
    int Kind = 0;
    std::string Text;
    bool operator==(const ReportLine&) const = default;
};
struct ReportFormat {
    int XYDecimals = kavro::options::defaults::XYDecimals;
    int HDecimals = kavro::options::defaults::HDecimals;
    double TitleHeight = 0;
    double TextHeight = 0;
};
// `entries` are the list's rows, each with the points it shows.
std::vector<ReportLine> NearPointReport(const std::vector<std::vector<ResultRow>>& entries,
                                        const ReportFormat& format);
// One body line of the report.
std::string ReportBodyLine(const ResultRow& row, const ReportFormat& format);

}  // namespace kavro::pointtable
