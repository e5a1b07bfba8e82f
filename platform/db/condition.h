#pragma once
// A user's condition on the rows of one table file, run read only.
//
// The condition is an SQL expression over the table's own fields, written by
// the user (or built from what he typed), with ? marks for the values that
// the caller binds:
//     Numer LIKE ? AND "x" > 5000
// It runs as
//     SELECT <row id> FROM data WHERE (<condition>)
// on a read-only connection of its own whose authorizer lets it read the
// table's fields and nothing else: no other table or file, no ATTACH, no
// PRAGMA, no writes, no recursive queries, one statement. Anything refused
// or malformed throws DbError (Kind::Sql) with a Polish message; the file is
// never written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/value.h"

namespace kavro::db {

// `name` as an SQL identifier (in double quotes, embedded quotes doubled), for
// field names in conditions and statements.
std::string quoteFieldName(std::string_view name);

// Whether the table layer can hold a field of this name: 1 to 128 bytes, no
// control characters, not a name SQLite keeps for the row id.
bool isStorableFieldName(std::string_view name);

// How much work one condition may take: SQLite virtual-machine steps, in
// thousands. A condition that needs more (a join of the table with itself
// many times over, say) is stopped with a Polish message instead of holding
// the program.
struct ConditionLimits {
    std::int64_t maxThousandSteps = 500'000;
};

struct ConditionRows {
    std::vector<std::string> columns;        // the row id first (as "rowid"), then every field
    std::vector<std::vector<Value>> rows;
    bool truncated = false;                  // more rows matched than were read
};

// Row ids of the rows of the table file `path` for which `condition` holds,
// in row-id order; an empty (or blank) condition selects every row.
std::vector<std::int64_t> selectRowIds(const std::string& path, std::string_view condition,
                                       const std::vector<Value>& params = {}, const ConditionLimits& limits = {});

// The same rows with all their fields, at most `maxRows` of them.
ConditionRows selectRows(const std::string& path, std::string_view condition, const std::vector<Value>& params,
                         std::size_t maxRows, const ConditionLimits& limits = {});

}  // namespace kavro::db
