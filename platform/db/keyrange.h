#pragma once
// Internal to platform/db: intervals of an index order and their split into
// pieces that SQLite walks with index seeks.
//
// SQL compares row values with NULL as unknown, but an order puts blanks
// first. An interval of tuples is therefore cut into pieces of the form
//     c1 = v1 AND ... AND ck = vk [AND c(k+1) > / >= a] [AND c(k+1) < / <= b]
// ("= NULL" written IS NULL), each a single seek and scan of the index, which
// together hold exactly the rows of the interval, in order.
#include <optional>
#include <vector>

#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace kavro::db {

// Three-way comparison in SQLite's order: blank < numbers < text < bytes;
// text by kavro::text::compareNoCase when noCase, else by bytes.
int compareValues(const Value& a, const Value& b, bool noCase);

// A bound on the leading columns of an order: the rows whose first
// values.size() values are at or after (low bound) / at or before (high
// bound) `values`, lexicographically; `inclusive` false leaves out the rows
// equal to it.
struct Bound {
    std::vector<Value> values;
    bool inclusive = true;
};

struct Interval {
    std::optional<Bound> low;   // none: from the first row
    std::optional<Bound> high;  // none: to the last row
};

// The narrower of two low bounds, and of two high bounds.
std::optional<Bound> tighterLow(const std::optional<Bound>& a, const std::optional<Bound>& b,
                                const std::vector<OrderCol>& order);
std::optional<Bound> tighterHigh(const std::optional<Bound>& a, const std::optional<Bound>& b,
                                 const std::vector<OrderCol>& order);

// Whether an order tuple (one value per order column) lies in the interval.
bool inInterval(const std::vector<Value>& tuple, const Interval& iv, const std::vector<OrderCol>& order);

struct Piece {
    enum class Low { None, Gt, Ge };
    enum class High { None, Lt, Le };
    std::vector<Value> eq;  // values of the leading columns (blank: IS NULL)
    Low low = Low::None;    // on the column after them
    Value lowValue;
    High high = High::None;
    Value highValue;
};

// The pieces of `iv` in ascending order. `lowest` gives, per order column, a
// value at or below every non-blank value of that column.
std::vector<Piece> splitInterval(const Interval& iv, const std::vector<OrderCol>& order,
                                 const std::vector<Value>& lowest);

}  // namespace kavro::db
