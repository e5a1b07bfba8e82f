#pragma once
// The table engine: tables of fields and indexes kept in SQLite files, read and
// written through cursors with a current row over an index order.
//
// Storage. A table is one SQLite file (normally "<name>.db"; the caller gives
// the path). Inside it:
//   data            the rows: one SQL column per field, in field order, named
//                   as the field. An autoincrement field is the INTEGER PRIMARY
//                   KEY AUTOINCREMENT column (SQLite's row id); other tables use
//                   the hidden row id. Text columns carry CHECK constraints for
//                   their width, integer columns for their range.
//   kavro_info      key/value: "format" = "1", "nocase" = version of the
//                   case-insensitive collation the indexes were built with.
//   kavro_fields    pos, name, type, size, required: the field definitions.
//   kavro_indexes   pos, name, fields ("a;b;c"), is_primary, no_case: the
//                   index definitions.
// Each index is an SQL index "ix_<name>" on data (none for a primary index on
// the autoincrement field, which is the row id). Text fields of a
// case-insensitive index use the collation "kavro_nocase" (kavro::text::
// compareNoCase), which the layer registers on every connection it opens; the
// stock sqlite3 shell reads the tables, and writes and checks them once it has
// loaded the extension kavro_sqlite (collation.h). Files use the WAL journal.
//
// Order. An index orders rows by its fields, then by the primary index's
// fields, then by the row id; blanks (NULL) sort before every value, text of a
// case-insensitive index without regard to case (Polish letters too). A table
// without a primary index and with no index chosen is in row-id order.
//
// Durability. Every post, delete and SQL statement outside a Transaction is
// committed when it returns: the program being killed at any moment leaves
// every committed row and a sound file. flushBuffers() also forces the
// committed changes onto the disk (surviving a power cut). A Transaction makes
// bulk work one commit (and much faster).
//
// Sharing. All cursors of a process on one file share one SQLite connection,
// so each sees the others' posted rows at once. Cursors are not thread-safe:
// use a table and its cursors from one thread.
//
// Errors are DbError exceptions; message() is Polish text for the user and
// names the file, details() is the technical cause.
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace kavro::db {

class DbError : public std::runtime_error {
public:
    enum class Kind {
        NotFound,      // missing file, folder, field or index
        Damaged,       // not a table file, or a damaged one
        Locked,        // held by another process or another cursor
        ReadOnly,      // a write on a read-only table
        Exists,        // creating a table whose file exists
        KeyViolation,  // a second row with the same primary key
        Required,      // a required field left blank
        Range,         // a value outside the field's range
        Conversion,    // a value that does not fit the field's type
        State,         // an operation that the cursor's state does not allow
        Definition,    // a field or index definition that cannot be built
        Sql,           // a local SQL statement that failed
        Io             // a read or write of the file failed (disk full ...)
    };

    DbError(Kind kind, std::string message, std::string details = {});

    Kind kind() const { return kind_; }
    // Polish text for the user, naming the file where there is one; what()
    // is the same text. Whichever is read first writes the message with its
    // details to stderr, once for the error and its copies.
    const std::string& message() const;
    const char* what() const noexcept override;
    // The technical cause (SQLite's message and the like), in English; may be
    // empty. Never shown to the user.
    const std::string& details() const { return details_; }

private:
    void reportOnce() const noexcept;

    Kind kind_;
    std::string message_;
    std::string details_;
    std::shared_ptr<std::atomic<bool>> reported_;
};

enum class FieldType {
    Int16,    // -32768 .. 32767
    Int32,    // -2147483648 .. 2147483647
    AutoInc,  // 32-bit, assigned on post; at most one per table
    Float,    // double
    Bool,     // logical: true, false or blank
    Text,     // UTF-8, at most `size` characters (longer values are cut)
    Memo,     // UTF-8 of any length
    Blob,     // bytes
    Date      // a day, stored as text "YYYY-MM-DD"
};

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Int32;
    int size = 0;           // width in characters of a Text field (1 .. 4000)
    bool required = false;  // a blank value is refused on post
};

struct IndexDef {
    std::string name;
    std::vector<std::string> fields;
    bool primary = false;         // unique, case-sensitive; at most one per table
    bool caseInsensitive = true;  // secondary: text compares without regard to case
};

// The primary index (unique, case-sensitive) on "a;b" fields.
IndexDef primaryIndex(std::string name, std::string_view fields);
// A secondary index (not unique) on "a;b" fields; case-insensitive unless told.
IndexDef secondaryIndex(std::string name, std::string_view fields, bool caseInsensitive = true);

struct TableDef {
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

enum class OpenMode {
    Shared,     // reads and writes; other cursors and processes may do the same
    Exclusive,  // no other cursor or process may open the file while it is held
    ReadOnly    // every write is refused with "Tabela jest otwarta tylko do odczytu"
};

struct OpenOptions {
    // How long an operation waits for a lock that another process holds before
    // it fails with DbError::Kind::Locked. Used when the file's connection is
    // made (the first open of the file in the process).
    int busyTimeoutMs = 2000;
};

// Creates the table file with its fields and indexes. The folder must exist and
// the file must not. The file appears whole or not at all.
void createTable(const std::string& path, const TableDef& def);
// Whether the file exists (it is not opened).
bool tableExists(const std::string& path);
// Deletes the table file with its -wal, -shm and -journal files. Refused while
// a cursor of this process or another process has it open. A missing file is
// no error.
void deleteTable(const std::string& path);
// SQLite's integrity check of a table file, with the layer's collation: "ok"
// or the problems found, one a line.
std::string checkIntegrity(const std::string& path);

class Table;
class TableImpl;

// A field of a table's cursor: reads the current row (or the row being edited)
// and writes the row being edited. A Field stays valid while its cursor lives
// and the table's structure does not change.
class Field {
public:
    const std::string& name() const;
    FieldType type() const;
    int size() const;
    int index() const { return index_; }

    bool isNull() const;
    // Readings of a blank: 0, 0.0, "", false. A Bool field reads as 1/0 and
    // "True"/"False", a Date as "YYYY-MM-DD".
    std::int64_t asInteger() const;
    double asFloat() const;
    std::string asString() const;
    bool asBool() const;
    Date asDate() const;  // {0,0,0} when blank
    Value value() const;

    // Writes need the cursor in append or edit state. Integers are range
    // checked (DbError Range), text is cut to the field's width, text given to
    // a number field must be a number (DbError Conversion).
    void setInteger(std::int64_t v);
    void setFloat(double v);
    void setString(std::string_view v);
    void setBool(bool v);
    void setDate(const Date& d);
    void setBlob(std::string_view bytes);
    void setValue(const Value& v);
    void clear();  // blank

private:
    friend class Table;
    friend class TableImpl;
    Field(TableImpl* t, int index) : t_(t), index_(index) {}
    TableImpl* t_;
    int index_;
};

// A cursor on a table: a current row in the order of the current index, within
// an optional range. Move-only; closing the last cursor of a file closes it.
//
// Moving, finding, changing the index or the range while a row is being
// edited or appended posts it first (a row left unchanged is cancelled).
class Table {
public:
    enum class State { Browse, Edit, Append };

    static Table open(const std::string& path, OpenMode mode = OpenMode::Shared,
                      const OpenOptions& options = {});
    // A new table in memory; more cursors on it come from openAnother().
    static Table createInMemory(const TableDef& def);

    Table();  // a closed cursor
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    ~Table();

    // Another cursor on the same table (the same shared connection), in the
    // primary (or row-id) order on the first row. Exclusive tables cannot
    // have a second cursor.
    Table openAnother(OpenMode mode = OpenMode::Shared) const;
    // Closes this cursor; an edit in progress is cancelled.
    void close();
    bool isOpen() const;

    const std::string& path() const;  // as given to open(); "" for a memory table
    OpenMode mode() const;
    bool isReadOnly() const;

    // Structure.
    const std::vector<FieldDef>& fields() const;
    TableDef definition() const;
    int fieldCount() const;
    int fieldIndex(std::string_view name) const;  // without regard to case; -1 when missing
    bool hasField(std::string_view name) const { return fieldIndex(name) >= 0; }
    Field field(int index);
    Field field(std::string_view name);  // DbError NotFound when missing
    Field operator[](std::string_view name) { return field(name); }
    std::vector<std::string> indexNames() const;
    std::vector<IndexDef> indexes() const;
    bool hasIndex(std::string_view name) const;

    // Structure changes. addIndex, dropIndex, addField and dropField need this
    // to be the only cursor of the process on the file; changeFieldType needs
    // the table open Exclusive. Each runs in one transaction; afterwards the
    // cursor is on the first row in the primary order.
    void addIndex(const IndexDef& def);
    void dropIndex(std::string_view name);
    // For a bulk load inside an open transaction: the SQL indexes of the
    // secondary orders are dropped, and made again from the rows by
    // rebuildSecondaryIndexes(), which must run before the transaction
    // commits (a rollback brings them back). Orders still work meanwhile, by
    // sorting.
    void dropSecondaryIndexes();
    void rebuildSecondaryIndexes();
    void addField(const FieldDef& def);  // a blank column; not AutoInc, not required
    void dropField(std::string_view name);  // not a field of an index
    // Rebuilds the table with field `name` redefined as `def` (its new name,
    // type, size), keeping the rows, the indexes (renamed fields follow) and
    // the autoincrement counter. Values that do not fit the new type become
    // blank, text is cut to the new width. Turning a field into AutoInc renews
    // the counter from the rows; rows with a blank or repeated value in it fail
    // the change (KeyViolation) and nothing is changed.
    void changeFieldType(std::string_view name, const FieldDef& def);

    // Index and range. "" is the primary index, or row-id order when the table
    // has none. Changing the index keeps the current row and cancels the range.
    void setIndex(std::string_view name);
    const std::string& indexName() const;
    // Keeps the rows whose leading index fields, as a tuple, lie between `low`
    // and `high` inclusive (lexicographic; blanks first). Either key may give
    // fewer fields than the index has; then only that many leading fields are
    // compared with it. Moves to the first row of the range.
    void setRange(const Key& low, const Key& high);
    // Removes the range and keeps the current row.
    void cancelRange();
    bool hasRange() const;

    // Navigation. first() sets bof, last() sets eof; next() on the last row and
    // prior() on the first row do not move and set eof / bof. An empty table
    // (or range) is both bof and eof and has no current row.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty();
    bool hasCurrent() const;
    // Position of the current row in the order within the range, 1-based; 0
    // when there is no current row.
    std::int64_t recNo();
    std::int64_t recordCount();
    // Moves to the n-th row (1-based) of the order; false (and no move) when
    // there is no such row.
    bool moveToRecNo(std::int64_t n);

    // Finding by the current index (within the range). `key` gives the leading
    // fields (all or fewer). findKey moves to the first row whose leading
    // fields equal the key and returns true; without a match it does not move
    // and returns false. findNearest moves to the first row at or after the key
    // and returns true; when there is none it moves to the last row and returns
    // false.
    bool findKey(const Key& key);
    bool findNearest(const Key& key);
    // Moves to the row with this row id (the autoincrement value, where the
    // table has one); false and no move when it is not within the range.
    bool findRowId(std::int64_t rowId);
    // The current row's row id; 0 when there is none.
    std::int64_t rowId();

    // Editing. append() starts a new blank row, edit() edits the current row;
    // post() writes it: an appended row gets its autoincrement value, and the
    // cursor moves to the posted row at its place in the order. When the row
    // falls outside the range the cursor moves as after deleteRow(). cancel()
    // drops the changes. deleteRow() deletes the current row and moves to the
    // next one (to the last when it was the last).
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRow();
    State state() const;
    // Appends `count` rows as `count` pairs of append() and post() would,
    // several rows to a statement: fill(k) sets the fields of row k as after
    // append() (and must not move the cursor). The cursor ends on the last
    // row. A blank required field is refused before any row is written; a
    // row that the file refuses (a key violation) throws, and the rows of
    // its statement are not written, those of earlier statements are
    // (committed, outside a Transaction).
    void appendRows(int count, const std::function<void(int)>& fill);
    // Sets field `field` to `value` in the rows with these row ids, several
    // rows to a statement, as editing and posting each row would (the value
    // made to fit the field; a blank refused for a required field). Rows
    // that are missing or already hold the value are left alone. Runs in
    // the file's open Transaction, if any; either way it is all or nothing.
    // A pending edit is posted first; afterwards every cursor of the file,
    // this one too, reads its row anew as after a write by another cursor.
    // Returns how many rows changed.
    std::int64_t setFieldForRows(int field, const std::vector<std::int64_t>& rowIds, const Value& value);

    // Reads fields `fields` of every row of the file in row-id order, past
    // the index and the range, without moving the cursor: `visit` gets the
    // row id and the values in the order of `fields`. A pass over a large
    // table reading only what it needs. `visit` must not write to the file.
    void readFields(const std::vector<int>& fields,
                    const std::function<void(std::int64_t rowId, const std::vector<Value>& values)>& visit);

    // Makes the committed changes of this table's file durable on disk. Inside
    // a Transaction it does nothing (the transaction's commit does).
    void flushBuffers();
    // Drops what the cursor has read ahead and reads the current row again;
    // needed only to see rows that another process wrote.
    void refresh();

private:
    friend class Field;
    friend class Transaction;
    friend class Query;
    explicit Table(std::unique_ptr<TableImpl> impl);
    TableImpl& impl() const;
    std::unique_ptr<TableImpl> impl_;
};

// One transaction over the files of some cursors: everything written through
// them (and through any other cursor of those files) between construction and
// commit() is committed together, over every file: after a kill, a power cut
// or a failed write during the commit the files hold all of it or none of it
// (a file that committed while another did not is put back when the commit
// fails, or else when the files are next opened). A Transaction started while
// one of its files is already in one joins that one (a savepoint): its commit
// waits for the outer one, files it brings included, and its rollback undoes
// only its own part. Destroyed without commit(), it rolls back. Scopes are
// used last-in first-out. While one is open the file's page cache may grow to
// 128 MB (16 MB otherwise), so that large imports do not write and re-read
// their pages.
class Transaction {
public:
    explicit Transaction(Table& table);
    Transaction(std::initializer_list<Table*> tables);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();
    void rollback();
    // Commits the work so far and goes on in a new transaction: for long
    // imports that commit in chunks. In a joined (inner) scope it does nothing.
    void commitAndContinue();
    bool isActive() const { return active_; }

    struct Group;  // internal

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;  // savepoints of a scope that joined another
    std::shared_ptr<Group> group_;
    bool top_ = false;
    bool active_ = false;
};

}  // namespace kavro::db
