#pragma once
// Stored Access queries: the definition rows a query keeps in MSysQueries,
// what of them is a plain select over one table, and that select run over
// the table's rows (its columns, its WHERE, its ORDER BY).
#include <optional>
#include <string>
#include <vector>

#include "exchange/mdb/mdbreader.h"

namespace kavro::exchange::mdb {

// One MSysQueries row of a query.
struct MdbQueryRow {
    int Attribute = 0;
    std::optional<int> Flag;
    std::string Name1, Name2, Expression;
};

struct MdbOrderKey {
    std::string Expression;
    bool Descending = false;
};

// A select over one table without joins, grouping or parameters.
struct MdbSimpleSelect {
    std::string Table;
    std::string Alias;  // the name the table goes by in the expressions, if not its own
    bool AllColumns = false;
    struct Column {
        std::string Expression;  // a column of the table
        std::string Name;        // its name in the result
    };
    std::vector<Column> Columns;
    std::string Where;  // empty: every row
    std::vector<MdbOrderKey> Order;
};

// The query's kind as the user knows it ("wybierające", "usuwające", ...).
std::string MdbQueryKind(const std::vector<MdbQueryRow>& rows);

// The plain select of `rows`; none for any other query (action queries,
// unions, joins, grouping, parameters, DISTINCT or TOP, computed columns).
std::optional<MdbSimpleSelect> ParseSimpleSelect(const std::vector<MdbQueryRow>& rows);

// `query` over `table` (the rows of query.Table); none with `error` set when
// an expression is not one this reader evaluates or names no column.
std::optional<MdbTable> RunSimpleSelect(const MdbSimpleSelect& query, const MdbTable& table, std::string& error);

}  // namespace kavro::exchange::mdb
