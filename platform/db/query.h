#pragma once
// Local SQL over the tables of a folder.
//
// A statement names its tables as file names in double quotes, relative to
// the folder: "pkt1.db", "pkt1.map/o.db" (matched without regard to case). A
// double-quoted name that ends in ".db" is a table; other double-quoted names
// are identifiers (column names). The layer opens each named file and puts its
// data table in place of the name, so
//     SELECT p.Numer FROM "pkt1.db" p WHERE p.pomoc = ?
// reads the rows of pkt1.db. Build names with quoteTableName(), never by
// pasting raw names into SQL text, and pass every value as a ? parameter.
// A name that leaves the folder (an absolute path, a ".." part) is refused.
//
// SELECT, INSERT, UPDATE and DELETE (also REPLACE, VALUES and WITH) run as
// SQLite SQL on the rows of the named tables; the collation "kavro_nocase"
// and the functions upper()/lower() (which know the Polish letters) are there,
// with SQLite's functions that compute from their arguments. Anything else is
// refused before it runs: VACUUM, PRAGMA, ATTACH, transactions, other tables
// than the named ones, functions that reach files or extensions. Besides,
// these structure statements are understood and
// carried out through the table layer, on tables that no cursor of this
// process has open:
//     CREATE TABLE "t.db" (Id AUTOINC, Nazwa CHAR(30), Kod INTEGER, ...,
//                          PRIMARY KEY (Id))
//     CREATE INDEX name ON "t.db" (Nazwa, Kod)        -- case-insensitive
//     ALTER TABLE "t.db" ADD name type [, ADD name type ...]
//     ALTER TABLE "t.db" DROP name
//     DROP INDEX "t.db".name
//     DROP TABLE "t.db"
// Types: SMALLINT; INTEGER, INT, LONG; AUTOINC; FLOAT, NUMERIC, MONEY, DOUBLE,
// REAL; BOOLEAN, LOGICAL; CHAR(n), VARCHAR(n), CHARACTER(n) (CHAR alone is 1);
// DATE; BLOB(n,1), MEMO (memo); BLOB, BLOB(n,k) with k other than 1 (bytes).
//
// A statement on one table that this process has open runs on that table's
// connection: it sees and joins that table's open Transaction. Other
// statements run on the query's own connection and commit when they end.
// Cursors see the changes at once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/value.h"

namespace kavro::db {

// `fileName` in double quotes for SQL text, embedded quotes doubled:
// quoteTableName("a\"b.db") is "\"a\"\"b.db\"".
std::string quoteTableName(std::string_view fileName);

class Query {
public:
    explicit Query(std::string folder);
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    ~Query();

    const std::string& folder() const;

    // Runs one statement with `params` bound to its ? marks in order. A
    // SELECT is then read with next(); other statements run to their end and
    // report rowsAffected(). Any earlier result is closed first.
    void exec(std::string_view sql, const std::vector<Value>& params = {});
    // SELECT: moves to the next result row; false after the last one.
    bool next();
    // Closes the result (also done by the next exec() and the destructor).
    void close();

    int columnCount() const;
    std::string columnName(int column) const;
    int columnIndex(std::string_view name) const;  // without regard to case; -1 when missing
    Value value(int column) const;
    Value value(std::string_view column) const;
    bool isNull(int column) const { return value(column).isNull(); }
    std::int64_t asInteger(int column) const { return value(column).asInteger(); }
    double asFloat(int column) const { return value(column).asFloat(); }
    std::string asString(int column) const { return value(column).asString(); }

    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t rowsAffected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kavro::db
