#pragma once
// The rows of a point table in the order of its current index, fetched by
// position a page at a time. A page is found by a seek on the row id of its
// first row; the row ids of page starts are remembered as the cursor walks,
// so a page that was reached once (or one next to it) is one seek and one
// page of rows away, at any depth. A page never reached before is walked to
// from the nearest known position, from either end. Nothing counts or skips
// rows by offset.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/value.h"

namespace kavro::db {
class Table;
}

namespace kavro::pointtable {

// One row as read: its row id (Id_p) and every field's value in field order.
struct PointRowRecord {
    std::int64_t RowId = 0;
    std::vector<kavro::db::Value> Values;
};

class PointPageCache {
public:
    // `points` stays owned by the caller; its index and range are its own:
    // the cache reads the rows in the order the cursor has when it reads.
    explicit PointPageCache(kavro::db::Table& points, int pageSize = 64, int maxPages = 8);

    // Forgets every row and position; the rows shown are `rowCount`.
    void Reset(std::int64_t rowCount);
    // As Reset, keeping one known position: the row `rowId` at `position`.
    void Reset(std::int64_t rowCount, std::int64_t rowId, std::int64_t position);
    std::int64_t RowCount() const { return rowCount_; }

    // The row at `position` (0-based); nullptr beyond the rows shown or when
    // the table ends first.
    const PointRowRecord* Row(std::int64_t position);
    // Whether the row is held without reading.
    bool Holds(std::int64_t position) const;
    // Reads one held row again (same row id, same place in the order).
    void Reload(std::int64_t position);

    int PageSize() const { return pageSize_; }
    // Counters for tests and benchmarks.
    struct Counters {
        std::int64_t pagesRead = 0;
        std::int64_t rowsWalked = 0;  // rows stepped over to reach a page
        std::int64_t seeks = 0;
    };
    const Counters& Stats() const { return stats_; }

private:
    struct Page {
        std::int64_t index = 0;
        std::vector<PointRowRecord> rows;
    };
    Page* findPage(std::int64_t index);
    Page& loadPage(std::int64_t index);
    // Puts the cursor on the row at `position`; false when the table has fewer rows.
    bool seek(std::int64_t position);
    void remember(std::int64_t position, std::int64_t rowId);
    void readCurrent(PointRowRecord& out);
    // Position and row id of the last row shown.
    bool locateEnd();

    kavro::db::Table& points_;
    int pageSize_;
    int maxPages_;
    std::int64_t rowCount_ = 0;
    std::map<std::int64_t, std::int64_t> known_;  // position -> row id
    std::list<Page> pages_;                       // most recently used first
    Counters stats_;
};

}  // namespace kavro::pointtable
