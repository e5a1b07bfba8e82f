#pragma once
// Internal to platform/db: the state of one cursor.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/keyrange.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"

namespace kavro::db {

// A value made to fit a field, as a write stores it (DbError Range or
// Conversion when it cannot).
Value coerceValue(const FieldDef& f, const Value& v);

struct Row {
    std::int64_t rowId = 0;
    std::vector<Value> values;
};

class TableImpl {
public:
    TableImpl(std::shared_ptr<Connection> conn, std::string path, OpenMode mode);
    ~TableImpl();

    std::shared_ptr<Connection> conn;
    std::shared_ptr<const Schema> schema;
    std::string path;
    OpenMode mode;

    // Reading and writing values of the current (or edited) row.
    const Value& get(int field);
    void set(int field, const Value& v);
    // The same for a value of that kind, without a Value made for it where
    // the field takes it as it is.
    void setInteger(int field, std::int64_t v);
    void setFloat(int field, double v);
    void setText(int field, std::string_view v);
    Field field(int i) { return Field(this, i); }
    void checkField(int i) const;

    const std::string& file() const;
    [[noreturn]] void error(DbError::Kind kind, const std::string& message, const std::string& details = {}) const;

    // Cursor operations (Table forwards to them).
    void setIndex(std::string_view name);
    void setRange(const Key& low, const Key& high);
    void cancelRange();
    void first();
    void last();
    void next();
    void prior();
    std::int64_t recNo();
    std::int64_t recordCount();
    bool isEmpty();
    bool moveToRecNo(std::int64_t n);
    bool findKey(const Key& key, bool nearest);
    bool findRowId(std::int64_t id);
    std::int64_t rowId();
    void append();
    void edit();
    void post();
    void appendRows(int count, const std::function<void(int)>& fill);
    std::int64_t setFieldForRows(int field, const std::vector<std::int64_t>& rowIds, const Value& value);
    void readFields(const std::vector<int>& fields,
                    const std::function<void(std::int64_t, const std::vector<Value>&)>& visit);
    void cancel();
    void deleteRow();
    void flushBuffers();
    void refresh();

    void addIndex(const IndexDef& def);
    void dropIndex(std::string_view name);
    void dropSecondaryIndexes();
    void rebuildSecondaryIndexes();
    void addField(const FieldDef& def);
    void dropField(std::string_view name);
    void changeFieldType(std::string_view name, const FieldDef& def);

    const IndexInfo& order() const { return index_ < 0 ? schema->natural : schema->indexes[index_]; }
    const std::string& indexName() const { return indexName_; }
    bool hasRange() const { return range_.low || range_.high; }
    bool hasCurrent() const { return hasCur_; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    Table::State state() const { return state_; }
    bool readOnly() const { return mode == OpenMode::ReadOnly || conn->handleReadOnly(); }

private:
    // Brings the cursor up to date after writes through other cursors.
    void sync();
    // Posts (or cancels, when unchanged) a pending edit before a move.
    void checkBrowse();
    void checkWritable() const;
    void requireSoleCursor() const;
    void afterStructureChange();

    std::vector<Value> tupleOf(const Row& r) const;
    std::vector<Value> coerceKey(const Key& key) const;
    Value coerce(int field, const Value& v) const;
    // A short key for the statement that walks or counts piece `p` of this order.
    std::string shapeKey(char kind, const Piece& p) const;

    // Fetches up to `limit` rows of `iv` in order (descending when `desc`),
    // after skipping `offset` of them.
    void fetch(const Interval& iv, bool desc, std::size_t limit, std::int64_t offset, std::vector<Row>& out);
    // Throws Damaged unless rows[from..] lie in `iv` in the order.
    void checkOrder(const Interval& iv, bool desc, const std::vector<Row>& rows, std::size_t from) const;
    bool moveToEdge(bool backwards);
    void step(bool backwards);
    void fetchPieces(const std::vector<Piece>& pieces, bool desc, std::size_t limit, std::int64_t offset,
                     std::vector<Row>& out);
    std::int64_t count(const Interval& iv);
    std::int64_t countPiece(const Piece& p);
    std::string whereSql(const Piece& p) const;
    int bindPiece(sqlite3_stmt* s, const Piece& p) const;  // returns the next parameter number
    bool readRow(std::int64_t id, Row& out);

    void setCurrent(Row&& r);
    void setEmpty();
    // Moves to the first row after `tuple` within the range, else to the
    // last row, else to nothing.
    void positionAfter(const std::vector<Value>& tuple);
    // After a write by this cursor: the row as posted is the current one when
    // it lies in the range.
    void placeWritten(Row&& r);
    void dropCaches();

    int index_ = -1;
    std::string indexName_;
    Interval range_;

    Row cur_;
    bool hasCur_ = false;
    bool bof_ = true;
    bool eof_ = true;
    std::int64_t recNo_ = -1;  // -1: not known
    std::int64_t count_ = -1;
    std::vector<Row> scratch_;  // rows and pieces reused by findKey
    std::vector<Piece> scratchPieces_;
    std::vector<Row> ahead_;  // rows read ahead, the next one last
    int aheadDir_ = 0;
    std::size_t batch_ = 4;
    std::uint64_t seen_ = 0;

    Table::State state_ = Table::State::Browse;
    std::vector<Value> buf_;
    std::vector<char> modified_;
};

}  // namespace kavro::db
