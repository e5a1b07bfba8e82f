#pragma once
// Internal to platform/db: a table's field and index definitions, the orders
// they give, the SQL that builds them, and their metadata rows.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/table.h"

namespace kavro::db {

// One column of an order: a field, or the row id (field == -1).
struct OrderCol {
    int field = -1;
    bool noCase = false;
};

struct IndexInfo {
    IndexDef def;
    std::vector<int> keyFields;   // the index's own fields: what keys and ranges give
    std::vector<OrderCol> order;  // the whole order: key fields, primary fields, row id
    std::string sqlName;          // "ix_<name>"; empty where the order is the row id's
    std::string from;             // FROM clause that walks this order
    std::string orderAsc;         // ORDER BY lists
    std::string orderDesc;
    std::vector<Value> lowest;    // per order column, at or below every non-blank value
};

class Schema {
public:
    std::vector<FieldDef> fields;
    std::vector<std::string> quoted;  // field names as SQL identifiers
    std::vector<IndexInfo> indexes;   // in definition order
    IndexInfo natural;                // row-id order
    int autoinc = -1;                 // the AutoInc field, if any
    int primary = -1;                 // the primary index in `indexes`, if any

    std::string selectList;     // "rowid, "a", "b" ..."
    std::string insertSql;      // without the AutoInc column
    std::string insertWithId;   // with it

    // Validates `def` and derives the orders (DbError Definition).
    static std::shared_ptr<Schema> build(const TableDef& def, const std::string& file);
    // Reads the definitions stored in an open table file.
    static std::shared_ptr<Schema> load(sqlite3* db, const std::string& file);

    TableDef definition() const;
    int fieldIndex(std::string_view name) const;
    int indexOf(std::string_view name) const;  // -1 when missing
    // The order of "" : the primary index, or the row id.
    const IndexInfo& defaultOrder() const { return primary >= 0 ? indexes[primary] : natural; }

    bool hasDateField() const {
        for (const FieldDef& f : fields)
            if (f.type == FieldType::Date) return true;
        return false;
    }
    // SQL text of an order column, with its collation.
    std::string orderExpr(const OrderCol& c) const;
    // Column definition in CREATE TABLE / ALTER TABLE ADD.
    std::string columnSql(int field) const;
    std::string createTableSql(const std::string& table) const;
    // CREATE INDEX statements of every index that has an SQL index.
    std::vector<std::string> createIndexSql() const;
    std::string createIndexSql(const IndexInfo& ix) const;
    // Creates the metadata tables (when missing) and writes their rows.
    void storeMeta(sqlite3* db, const std::string& file) const;

private:
    void derive(const std::string& file);
    std::unordered_map<std::string, int> byName_;
};

const char* fieldTypeName(FieldType t);
bool parseFieldTypeName(std::string_view s, FieldType& out);
std::string quoteIdentifier(std::string_view name);
std::string lowerAscii(std::string_view s);
std::vector<std::string> splitFieldList(std::string_view list);

}  // namespace kavro::db
