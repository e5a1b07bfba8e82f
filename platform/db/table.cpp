/*
 * Implements table cursors over SQLite files. A cursor holds one current row, an index order and
 * an optional range, and moves by asking for rows past the current row's position in that order,
 * so it holds its place without an open statement. Edits collect in a buffer that post() writes; a
 * write raises the connection's generation, and cursors sharing the connection notice this in
 * sync() and find their row again. Transactions nest through savepoints counted in the
 * connection's txDepth, and a group of files commits together with the help of undo records. The
 * public classes at the end mostly forward to the implementation, which they require to be open.
 */
#include "platform/db/table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/db/connection.h"
#include "platform/db/keyrange.h"
#include "platform/db/schema.h"
#include "platform/db/schemacheck.h"
#include "platform/db/tableimpl.h"
#include "platform/db/undo.h"
#include "platform/fs/fs.h"

namespace kavro::db {

using K = DbError::Kind;

namespace {

// Works on the text alone: "a.db" gives ".", "/a.db" gives "/" and "/x/a.db" gives "/x".
// createTable() needs the folder both to check that it exists and to sync it after the new name
// appears.
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// stat() follows symbolic links, so a link that leads to a folder counts as one.
bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Best effort: a path that cannot be opened is passed over in silence. Syncing a folder is what
// makes a newly linked or renamed name in it durable; syncing the file covers only its contents.
void fsyncPath(const std::string& p, bool dir) {
    const int fd = ::open(p.c_str(), (dir ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Text cut to n characters, counting as SQLite's length() does (every byte
// that does not continue a UTF-8 sequence starts a character).
std::string cutChars(std::string_view s, int n) {
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        // Bytes of the form 10xxxxxx continue a character; other bytes start one. The cut falls on
        // the start byte of character n + 1, so a multi-byte character is never split: with n = 1,
        // the bytes C4 85 62 are cut before 62 and the whole two-byte letter stays.
        if ((b & 0xC0) != 0x80) {
            if (count == n) return std::string(s.substr(0, i));
            ++count;
        }
    }
    return std::string(s);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// from_chars takes no leading plus sign, so one is removed first. The whole text must be consumed:
// "+5" gives 5, "12x" fails. A number too large for 64 bits also fails, and callers then try it as
// a float. The output has a meaning only when the result is true.
bool parseInteger(std::string_view s, std::int64_t& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Reads a decimal point whatever the locale is. from_chars also accepts spellings of infinity and
// not-a-number, which is why the callers in coerceValue() test the result once more.
bool parseFloat(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Accepts English and Polish words in any ASCII case. Other text returns false and leaves the
// output alone, so the caller can tell an unknown word from a false value.
bool parseBool(std::string_view s, bool& out) {
    const std::string l = lowerAscii(s);
    if (l == "1" || l == "t" || l == "true" || l == "tak" || l == "yes") {
        out = true;
        return true;
    }
    if (l == "0" || l == "f" || l == "false" || l == "nie" || l == "no") {
        out = false;
        return true;
    }
    return false;
}

bool isIntegerType(FieldType t) {
    return t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::AutoInc;
}

// Page cache of a connection, and the larger one that bulk work gets: a
// transaction's changed pages that do not fit are written to the WAL and read
// back, over and over when inserts land all over an index. A transaction
// begins with the larger one; the cache is cut back when one ends holding
// more than the normal size (cutting it back after every short transaction
// would cost two statements a commit for nothing).
constexpr const char* kNormalCache = "PRAGMA cache_size = -16384";
// A negative cache_size is a size in KiB, not a number of pages: 131072 KiB is 128 MiB, against 16
// MiB for the normal cache.
constexpr const char* kBulkCache = "PRAGMA cache_size = -131072";
// The same 16 MiB as kNormalCache, in bytes, because the cache use that normalCache() compares
// with it is reported in bytes. The two must change together.
constexpr int kNormalCacheBytes = 16384 * 1024;

void bulkCache(Connection& c) {
    if (c.bulkCache) return;
    sqlite3_exec(c.db(), kBulkCache, nullptr, nullptr, nullptr);
    c.bulkCache = true;
}
void normalCache(Connection& c) {
    if (!c.bulkCache) return;
    int used = 0, highest = 0;
    // With 10 MiB in use the function returns and the large cache stays set, flag included; with
    // 20 MiB it goes on and cuts the cache back. A failed status query also ends in the cut.
    if (sqlite3_db_status(c.db(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) == SQLITE_OK &&
        used <= kNormalCacheBytes)
        return;
    sqlite3_exec(c.db(), kNormalCache, nullptr, nullptr, nullptr);
    c.bulkCache = false;
}

// One level of writing: a transaction, or a savepoint inside the open one.
// The statements that open and close it come from the connection's cache.
class WriteScope {
public:
    // The level is the depth before this scope opens: depth 0 starts a real transaction, depth 1
    // creates the savepoint kavro_1. The depth is raised last, so when opening throws, the counter
    // still tells the truth although no destructor will run for the half-built scope.
    explicit WriteScope(Connection& c) : c_(c), level_(c.txDepth) {
        if (level_ == 0) {
            pruneUndo(c_);
            begin();
        } else
            c_.run("SAVEPOINT kavro_" + std::to_string(level_));
        ++c_.txDepth;
    }
    // A scope left without commit(), for instance by an exception, is undone here.
    ~WriteScope() {
        if (open_) rollback();
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    int level() const { return level_; }
    bool open() const { return open_; }

    void commit() {
        if (!open_) return;
        // Scopes must close innermost first. With the outer scope at level 0 and a savepoint still
        // open the depth is 2, not 1, and the outer commit is refused while both stay open.
        if (c_.txDepth != level_ + 1)
            throw DbError(K::State, msg::inUse(c_.file()), "transaction scopes closed out of order");
        if (level_ == 0) {
            // On some errors, such as a full disk, SQLite rolls back the whole transaction by
            // itself and returns to autocommit. There is then nothing to commit, so the scope
            // closes its books, tells the cursors that their rows may be stale, and reports the
            // loss instead of appearing to succeed.
            if (sqlite3_get_autocommit(c_.db())) {
                open_ = false;
                --c_.txDepth;
                c_.bump();
                throw DbError(K::Io, msg::ioError(c_.file()), "the transaction was rolled back by an error");
            }
            std::string why;
            const int rc = c_.step("COMMIT", &why);
            if (rc != SQLITE_OK) {
                // A COMMIT that fails, for example because the file is busy, can leave the
                // transaction open, so it is ended here. The text in why was taken at the COMMIT,
                // since the statements that follow replace the connection's error message.
                if (!sqlite3_get_autocommit(c_.db())) sqlite3_exec(c_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
                open_ = false;
                --c_.txDepth;
                c_.bump();
                normalCache(c_);
                throwSqlite(c_.db(), rc, c_.file(), why);
            }
            normalCache(c_);
        } else {
            // Releasing a savepoint only merges its changes into the enclosing level. They reach
            // the file when the level-0 scope commits, and are lost if that one rolls back.
            c_.run("RELEASE kavro_" + std::to_string(level_));
        }
        open_ = false;
        --c_.txDepth;
    }

    // Clearing the flag first makes a second call, including the destructor's, do nothing. The
    // generation is raised because rows held by cursors may just have been undone. The statements
    // run through sqlite3_exec and their results raise no exception, which suits a call from a
    // destructor.
    void rollback() {
        if (!open_) return;
        open_ = false;
        --c_.txDepth;
        c_.bump();
        if (level_ == 0) {
            if (!sqlite3_get_autocommit(c_.db())) sqlite3_exec(c_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
            normalCache(c_);
        } else {
            const std::string sp = "kavro_" + std::to_string(level_);
            // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack; the
            // RELEASE takes it off, so that the next scope at this level can use the name afresh.
            sqlite3_exec(c_.db(), ("ROLLBACK TO " + sp + "; RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
        }
    }

    // Outermost level only: commit and begin anew.
    void commitAndContinue() {
        // commit() closes the scope and lowers the depth, so both are put back once the new
        // transaction has begun. If that beginning throws, the scope stays closed and the depth
        // stays right.
        if (!open_ || level_ != 0) return;
        commit();
        begin();
        open_ = true;
        ++c_.txDepth;
    }

private:
    void begin() {
        // BEGIN IMMEDIATE takes the write lock at once, so a conflict with another writer shows up
        // here and not at some later statement halfway through the work. A read-only handle cannot
        // take that lock and uses a plain BEGIN.
        c_.run(c_.handleReadOnly() ? "BEGIN" : "BEGIN IMMEDIATE");
        bulkCache(c_);
    }

    Connection& c_;
    int level_;
    bool open_ = true;
};

}  // namespace

// ---------------------------------------------------------------- TableImpl

TableImpl::TableImpl(std::shared_ptr<Connection> c, std::string p, OpenMode m)
    : conn(std::move(c)), schema(conn->schema()), path(std::move(p)), mode(m) {
    // The primary index is the starting order. A table without one has -1 here, a value that
    // setIndex() and shapeKey() allow for.
    index_ = schema->primary;
    seen_ = conn->generation();
    // Counted so that requireSoleCursor() can refuse structure changes while another cursor shares
    // the connection. The destructor takes it back.
    ++conn->cursors;
}

TableImpl::~TableImpl() { --conn->cursors; }

// The name used in error messages. A cursor on a table in memory has an empty path and is shown by
// the fixed text.
const std::string& TableImpl::file() const {
    static const std::string memory = "(memory)";
    return path.empty() ? memory : path;
}

void TableImpl::error(DbError::Kind kind, const std::string& message, const std::string& details) const {
    throw DbError(kind, message, details);
}

void TableImpl::checkField(int i) const {
    if (i < 0 || i >= static_cast<int>(schema->fields.size()))
        error(K::NotFound, msg::noField(std::to_string(i), file()), "field number out of range");
}

void TableImpl::checkWritable() const {
    if (readOnly()) error(K::ReadOnly, msg::readOnly(), file());
}

// A structure change renews the schema of the cursor that made it. Another cursor on the same
// connection would go on with its old field numbers and indexes, so the count must be exactly one.
void TableImpl::requireSoleCursor() const {
    if (conn->cursors != 1)
        error(K::Locked, msg::inUse(file()), "other cursors of this program have the table open");
}

// Forgets whatever depends on the rows' order or number: the read-ahead, the known row count and
// the record number, where -1 means unknown. The current row, the index and the range stay.
// Callers that move the cursor by other means than step() need this, or stale read-ahead would be
// served next.
void TableImpl::dropCaches() {
    ahead_.clear();
    aheadDir_ = 0;
    batch_ = 4;
    count_ = -1;
    recNo_ = -1;
}

// The row's position in the current order, used as a bound for "the rows after this one". A
// negative field number stands for the row id: in the order (name, row id), row 7 with the name
// Anna gives the pair (Anna, 7).
std::vector<Value> TableImpl::tupleOf(const Row& r) const {
    const auto& ord = order().order;
    std::vector<Value> t;
    t.reserve(ord.size());
    for (const OrderCol& c : ord) t.push_back(c.field < 0 ? Value(static_cast<long long>(r.rowId)) : r.values[c.field]);
    return t;
}

Value TableImpl::coerce(int i, const Value& v) const { return coerceValue(schema->fields[i], v); }

// The one set of rules for values going into a field, used by set() and by changeFieldType(). Null
// passes for every type, as required fields are checked only on writing. Blank text becomes null
// for numbers, booleans and dates, but stays text for Text and Memo fields.
Value coerceValue(const FieldDef& f, const Value& v) {
    if (v.isNull()) return v;
    // Always throws; the return type only lets the branches below write "return bad()".
    const auto bad = [&]() -> Value { throw DbError(K::Conversion, msg::conversion(f.name), v.asString()); };
    switch (f.type) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::AutoInc: {
        std::int64_t x = 0;
        switch (v.kind()) {
        case Value::Kind::Integer: x = v.asInteger(); break;
        case Value::Kind::Float: {
            const double d = v.asFloat();
            if (!std::isfinite(d)) return bad();
            // llround has no defined result outside 64 bits, so the value is limited first. 9.2e18
            // lies just under the 64-bit maximum of about 9.22e18; the field's own, much narrower
            // range is tested further down.
            if (d > 9.2e18 || d < -9.2e18) throw DbError(K::Range, msg::range(f.name), v.asString());
            x = std::llround(d);
            break;
        }
        case Value::Kind::Text: {
            const std::string_view s = trimmed(v.bytes());
            if (s.empty()) return Value();
            double d = 0;
            // Text that is not a whole number is tried as a float and rounded, halves away from
            // zero: "12.6" gives 13, "-2.5" gives -3 and "1e3" gives 1000. Infinity and
            // not-a-number, which the parser accepts, are refused.
            if (!parseInteger(s, x)) {
                if (!parseFloat(s, d) || !std::isfinite(d)) return bad();
                if (d > 9.2e18 || d < -9.2e18) throw DbError(K::Range, msg::range(f.name), v.asString());
                x = std::llround(d);
            }
            break;
        }
        default: return bad();
        }
        // An autoincrement field has the range of a 32-bit field, although SQLite's row ids are
        // wider. For a 16-bit field 32767 passes and 40000 is a range error rather than a wrapped
        // number.
        const std::int64_t lo = f.type == FieldType::Int16 ? -32768 : std::numeric_limits<std::int32_t>::min();
        const std::int64_t hi = f.type == FieldType::Int16 ? 32767 : std::numeric_limits<std::int32_t>::max();
        if (x < lo || x > hi) throw DbError(K::Range, msg::range(f.name), std::to_string(x));
        return Value(static_cast<long long>(x));
    }
    case FieldType::Float: {
        switch (v.kind()) {
        case Value::Kind::Integer: return Value(static_cast<double>(v.asInteger()));
        case Value::Kind::Float:
            // SQLite would turn not-a-number into null, so it is refused here instead of silently
            // losing the value. Infinity passes.
            if (std::isnan(v.asFloat())) return bad();
            return v;
        case Value::Kind::Text: {
            const std::string_view s = trimmed(v.bytes());
            if (s.empty()) return Value();
            double d = 0;
            if (!parseFloat(s, d) || std::isnan(d)) return bad();
            return Value(d);
        }
        default: return bad();
        }
    }
    case FieldType::Bool: {
        switch (v.kind()) {
        case Value::Kind::Integer: return Value(v.asInteger() != 0);
        case Value::Kind::Float: return Value(v.asFloat() != 0.0);
        case Value::Kind::Text: {
            const std::string_view s = trimmed(v.bytes());
            if (s.empty()) return Value();
            bool b = false;
            if (!parseBool(s, b)) return bad();
            return Value(b);
        }
        default: return bad();
        }
    }
    case FieldType::Text:
        // The bytes are cut to the field's size in characters without an error, so text that is
        // too long is shortened, not refused. A number is first written out as text and then cut
        // in the same way.
        if (v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Blob) return Value(cutChars(v.bytes(), f.size));
        return Value(cutChars(v.asString(), f.size));
    case FieldType::Memo:
        if (v.kind() == Value::Kind::Text) return v;
        if (v.kind() == Value::Kind::Blob) return Value(v.bytes());
        return Value(v.asString());
    case FieldType::Blob:
        if (v.kind() == Value::Kind::Blob) return v;
        if (v.kind() == Value::Kind::Text) return Value::blob(v.bytes());
        return bad();
    case FieldType::Date: {
        // Only text can become a date. It is parsed and the value is built again from the Date, so
        // what is kept is the Date's form and not the caller's spacing.
        if (v.kind() != Value::Kind::Text) return bad();
        const std::string_view s = trimmed(v.bytes());
        if (s.empty()) return Value();
        Date d;
        if (!Date::parse(s, d)) return bad();
        return Value(d);
    }
    }
    return bad();
}

// A key may give fewer values than the index has fields and then speaks of the leading fields
// only; more values are an error. An empty key yields an empty result, which the callers treat as
// they need.
std::vector<Value> TableImpl::coerceKey(const Key& key) const {
    const IndexInfo& ix = order();
    if (key.size() > ix.keyFields.size())
        error(K::Definition, msg::noIndex(indexName_, file()),
              "the key gives " + std::to_string(key.size()) + " values for an index of " +
                  std::to_string(ix.keyFields.size()) + " fields");
    std::vector<Value> out;
    out.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int f = ix.keyFields[i];
        const FieldDef& fd = schema->fields[f];
        const Value& v = key[i];
        if (v.isNull()) {
            out.push_back(v);
            continue;
        }
        // Keys are compared, not stored: numbers keep their value (no range
        // check), text for a Text field is cut as stored text is.
        if (isIntegerType(fd.type) || fd.type == FieldType::Float) {
            // Rounding would change the comparison: an upper bound of 2.5 on an integer field,
            // rounded to 3, would let rows with 3 in. A number beyond the field's range is equally
            // fine as a bound.
            if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Float) {
                out.push_back(v);
            } else if (v.kind() == Value::Kind::Text) {
                std::int64_t x = 0;
                double d = 0;
                const std::string_view s = trimmed(v.bytes());
                // Unlike in a field write, blank text is not taken as null here: neither parser
                // accepts it and it ends in a conversion error.
                if (parseInteger(s, x))
                    out.push_back(Value(static_cast<long long>(x)));
                else if (parseFloat(s, d))
                    out.push_back(Value(d));
                else
                    error(K::Conversion, msg::conversion(fd.name), v.asString());
            } else {
                error(K::Conversion, msg::conversion(fd.name), "bytes");
            }
        } else {
            out.push_back(coerce(f, v));
        }
    }
    return out;
}

// Turns a piece into a condition: equalities on the leading order columns, then at most a lower
// and an upper bound on the next column. Over (name, row id), the equality Anna with an exclusive
// lower bound 7 gives "name = ? AND row id > ?" in terms of the columns' order expressions. The
// question marks must come in the order in which bindPiece() fills them.
std::string TableImpl::whereSql(const Piece& p) const {
    const IndexInfo& ix = order();
    std::string sql;
    const char* sep = " WHERE ";
    for (std::size_t i = 0; i < p.eq.size(); ++i) {
        sql += sep;
        sql += schema->orderExpr(ix.order[i]);
        // "= NULL" is never true in SQL, so a null in the key is written into the text as IS NULL
        // and takes no parameter. bindPiece() skips it for the same reason, and shapeKey() records
        // where the nulls are.
        sql += p.eq[i].isNull() ? " IS NULL" : " = ?";
        sep = " AND ";
    }
    const std::size_t d = p.eq.size();
    if (p.low != Piece::Low::None) {
        sql += sep;
        sql += schema->orderExpr(ix.order[d]);
        sql += p.low == Piece::Low::Gt ? " > ?" : " >= ?";
        sep = " AND ";
    }
    if (p.high != Piece::High::None) {
        sql += sep;
        sql += schema->orderExpr(ix.order[d]);
        sql += p.high == Piece::High::Lt ? " < ?" : " <= ?";
    }
    return sql;
}

// Returns the first free parameter number, where fetchPieces() goes on with its limit and offset.
// With equalities (5, null) and a lower bound, 5 becomes parameter 1, the bound becomes 2 and the
// result is 3.
int TableImpl::bindPiece(sqlite3_stmt* s, const Piece& p) const {
    int k = 1;
    for (const Value& v : p.eq) {
        if (!v.isNull()) bindValue(s, k++, v);
    }
    if (p.low != Piece::Low::None) bindValue(s, k++, p.lowValue);
    if (p.high != Piece::High::None) bindValue(s, k++, p.highValue);
    return k;
}

// The name under which the connection keeps a prepared statement. Whatever changes the SQL text
// must be in it: the statement kind, the index, which equalities are null, and the kinds of
// bounds. The values are left out because they are bound. An index number of -1 gives 'A' and 0
// gives 'B'; these keys have at least four characters, so they cannot meet the single "R" of
// readRow().
std::string TableImpl::shapeKey(char kind, const Piece& p) const {
    std::string key;
    key += kind;
    key += static_cast<char>('A' + index_ + 1);
    for (const Value& v : p.eq) key += v.isNull() ? 'n' : 'v';
    key += static_cast<char>('0' + static_cast<int>(p.low));
    key += static_cast<char>('0' + static_cast<int>(p.high));
    return key;
}

std::int64_t TableImpl::countPiece(const Piece& p) {
    const std::string key = shapeKey('C', p);
    sqlite3_stmt* s = conn->findShaped(key);
    if (!s) {
        s = conn->prepare("SELECT count(*) FROM " + order().from + whereSql(p));
        conn->rememberShaped(key, s);
    }
    StmtReset guard(s);
    bindPiece(s, p);
    const int rc = sqlite3_step(s);
    // A count(*) query gives one row even when nothing matches, so any other result is an error.
    if (rc != SQLITE_ROW) conn->fail(rc);
    return sqlite3_column_int64(s, 0);
}

// Appends rows of the interval in the current order. The interval is split into pieces that a
// simple condition can express, and a backwards read takes the pieces from last to first as well
// as each piece descending. The limit is for the whole vector, rows already in it included, so
// callers pass an empty one.
void TableImpl::fetch(const Interval& iv, bool desc, std::size_t limit, std::int64_t offset, std::vector<Row>& out) {
    std::vector<Piece> pieces = splitInterval(iv, order().order, order().lowest);
    if (desc) std::reverse(pieces.begin(), pieces.end());
    const std::size_t from = out.size();
    fetchPieces(pieces, desc, limit, offset, out);
    checkOrder(iv, desc, out, from);
}

// A damaged b-tree can hand back rows outside the interval asked for or out
// of the order; a cursor stepping on from such a row may never reach the end.
void TableImpl::checkOrder(const Interval& iv, bool desc, const std::vector<Row>& rows, std::size_t from) const {
    const auto& ord = order().order;
    std::vector<Value> prev;
    // Only rows added by this fetch are examined. The first is tested against the interval alone,
    // the later ones also against their predecessor.
    for (std::size_t i = from; i < rows.size(); ++i) {
        std::vector<Value> t = tupleOf(rows[i]);
        bool ok = inInterval(t, iv, ord);
        if (ok && i > from) {
            // The bound at the previous row is exclusive, so a row with the same position as the
            // one before is reported as damage too, not only one that goes back.
            const Bound past{std::move(prev), false};
            ok = desc ? inInterval(t, Interval{std::nullopt, past}, ord) : inInterval(t, Interval{past, std::nullopt}, ord);
        }
        if (!ok) error(K::Damaged, msg::damaged(file()), "rows out of the index order");
        prev = std::move(t);
    }
}

void TableImpl::fetchPieces(const std::vector<Piece>& pieces, bool desc, std::size_t limit, std::int64_t offset,
                            std::vector<Row>& out) {
    const IndexInfo& ix = order();
    const int n = static_cast<int>(schema->fields.size());
    std::string sql;
    for (const Piece& p : pieces) {
        if (out.size() >= limit) break;
        if (offset > 0) {
            // Whole pieces within the rows to skip are counted, not read.
            const std::int64_t c = countPiece(p);
            // With pieces of 10 and 5 rows and 12 rows to skip, the first piece is counted and
            // passed over, leaving 2. The second has more than 2 rows, so it is read with OFFSET
            // 2.
            if (c <= offset) {
                offset -= c;
                continue;
            }
        }
        const std::string key = shapeKey(desc ? 'D' : 'A', p);
        sqlite3_stmt* s = conn->findShaped(key);
        if (!s) {
            sql = "SELECT ";
            sql += schema->selectList;
            sql += " FROM ";
            sql += ix.from;
            sql += whereSql(p);
            sql += " ORDER BY ";
            sql += desc ? ix.orderDesc : ix.orderAsc;
            sql += " LIMIT ? OFFSET ?";
            s = conn->prepare(sql);
            conn->rememberShaped(key, s);
        }
        StmtReset guard(s);
        int k = bindPiece(s, p);
        // Limit and offset are parameters, so one statement serves every batch size. The limit is
        // what is still wanted after the earlier pieces.
        sqlite3_bind_int64(s, k++, static_cast<sqlite3_int64>(limit - out.size()));
        sqlite3_bind_int64(s, k++, offset);
        // The offset has been spent in this piece; the following ones are read from their first
        // row.
        offset = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            Row r;
            r.rowId = sqlite3_column_int64(s, 0);
            r.values.reserve(static_cast<std::size_t>(n));
            // Column 0 of the select list is the row id, so field c is found at column c + 1.
            for (int c = 0; c < n; ++c) r.values.push_back(columnValue(s, c + 1));
            out.push_back(std::move(r));
        }
        if (rc != SQLITE_DONE) conn->fail(rc);
    }
}

// Adding up the counts relies on the pieces not overlapping.
std::int64_t TableImpl::count(const Interval& iv) {
    std::int64_t total = 0;
    for (const Piece& p : splitInterval(iv, order().order, order().lowest)) total += countPiece(p);
    return total;
}

// Looks the row up by id alone, ignoring index and range, so callers that care about the range
// test the result with inInterval(). Returns false when there is no such row; other failures
// throw.
bool TableImpl::readRow(std::int64_t id, Row& out) {
    sqlite3_stmt* s = conn->findShaped("R");
    if (!s) {
        s = conn->prepare("SELECT " + schema->selectList + " FROM data WHERE rowid = ?");
        conn->rememberShaped("R", s);
    }
    StmtReset guard(s);
    sqlite3_bind_int64(s, 1, id);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) conn->fail(rc);
    out.rowId = sqlite3_column_int64(s, 0);
    out.values.clear();
    const int n = static_cast<int>(schema->fields.size());
    for (int c = 0; c < n; ++c) out.values.push_back(columnValue(s, c + 1));
    return true;
}

// Sets the row only. The flags, the record number and the read-ahead are the caller's business,
// since they depend on how the row was reached.
void TableImpl::setCurrent(Row&& r) {
    cur_ = std::move(r);
    hasCur_ = true;
}

// The state of a cursor with nothing to stand on: both end flags are set, so a loop in either
// direction stops at once.
void TableImpl::setEmpty() {
    hasCur_ = false;
    cur_ = Row{};
    bof_ = eof_ = true;
    recNo_ = -1;
    ahead_.clear();
    aheadDir_ = 0;
}

// Finds a place when the row at the given position is gone: the next row in the range, otherwise
// the last row with eof set, otherwise none. With rows 10, 20 and 30, deleting 20 leads to 30, and
// deleting 30 leads to 20 with eof. A position before the range leads to the range's first row,
// because the tighter of the two lower bounds counts.
void TableImpl::positionAfter(const std::vector<Value>& tuple) {
    const auto& ord = order().order;
    std::vector<Row> rows;
    fetch(Interval{tighterLow(range_.low, Bound{tuple, false}, ord), range_.high}, false, 1, 0, rows);
    if (!rows.empty()) {
        setCurrent(std::move(rows[0]));
        bof_ = eof_ = false;
        return;
    }
    fetch(range_, true, 1, 0, rows);
    if (!rows.empty()) {
        setCurrent(std::move(rows[0]));
        bof_ = false;
        eof_ = true;
        return;
    }
    setEmpty();
}

// Puts the cursor on a row it has just written. Taking over the generation first keeps sync() from
// treating the cursor's own write as a foreign change. If the new values put the row outside the
// range, the cursor goes to the row that follows that position.
void TableImpl::placeWritten(Row&& r) {
    dropCaches();
    seen_ = conn->generation();
    std::vector<Value> t = tupleOf(r);
    if (inInterval(t, range_, order().order)) {
        setCurrent(std::move(r));
        bof_ = eof_ = false;
    } else {
        positionAfter(t);
    }
}

// Must run before the current row or the caches are relied on. When the generation has moved, the
// caches are dropped and the current row is read again. During an edit or append only the caches
// go: post() still needs the row id of the row being edited.
void TableImpl::sync() {
    if (seen_ == conn->generation()) return;
    seen_ = conn->generation();
    dropCaches();
    if (state_ != Table::State::Browse || !hasCur_) return;
    // Taken before reading, because the old position is the only way to find a neighbour when the
    // row has vanished or left the range.
    const std::vector<Value> old = tupleOf(cur_);
    Row r;
    if (readRow(cur_.rowId, r) && inInterval(tupleOf(r), range_, order().order)) {
        cur_ = std::move(r);
        return;
    }
    positionAfter(old);
}

// Moves and other commands end a pending edit this way: it is posted if a field was set, even to
// an equal value, and dropped otherwise. An append with no field set therefore leaves no row
// behind. When post() throws, the edit stays open and the calling command does not go ahead.
void TableImpl::checkBrowse() {
    if (state_ == Table::State::Browse) return;
    if (std::find(modified_.begin(), modified_.end(), 1) != modified_.end())
        post();
    else
        cancel();
}

// During an edit or append the value comes from the buffer, otherwise from the current row,
// refreshed if needed. Without a row the result is null. The reference points into the cursor, so
// it should be used before the cursor moves or is written to.
const Value& TableImpl::get(int i) {
    checkField(i);
    if (state_ != Table::State::Browse) return buf_[i];
    sync();
    static const Value blank;
    return hasCur_ ? cur_.values[i] : blank;
}

// The conversion runs before the buffer is touched, so a refused value leaves the old one and its
// modified mark as they were.
void TableImpl::set(int i, const Value& v) {
    checkField(i);
    if (state_ == Table::State::Browse) error(K::State, msg::notEditing(), file());
    buf_[i] = coerce(i, v);
    modified_[i] = 1;
}

// A shortcut past the general conversion for values that already fit the field. Its tests must
// agree with coerceValue(). Everything else goes through set(), which raises the proper error:
// 40000 for a 16-bit field ends there as a range error.
void TableImpl::setInteger(int i, std::int64_t v) {
    checkField(i);
    const FieldType type = schema->fields[i].type;
    const bool int32 = type == FieldType::Int32 || type == FieldType::AutoInc;
    if (state_ == Table::State::Browse || !(int32 || type == FieldType::Int16) ||
        v < (int32 ? std::numeric_limits<std::int32_t>::min() : -32768) ||
        v > (int32 ? std::numeric_limits<std::int32_t>::max() : 32767)) {
        set(i, Value(static_cast<long long>(v)));
        return;
    }
    buf_[i] = Value(static_cast<long long>(v));
    modified_[i] = 1;
}

// Not-a-number is handed to set() so that the conversion error is raised there.
void TableImpl::setFloat(int i, double v) {
    checkField(i);
    if (state_ == Table::State::Browse || schema->fields[i].type != FieldType::Float || std::isnan(v)) {
        set(i, Value(v));
        return;
    }
    buf_[i] = Value(v);
    modified_[i] = 1;
}

// A character takes at least one byte, so 8 bytes always fit a field of 10 characters and are
// stored directly. 12 bytes may still be 10 characters or fewer, which only the counting in set()
// can tell.
void TableImpl::setText(int i, std::string_view v) {
    checkField(i);
    const FieldDef& f = schema->fields[i];
    // No more bytes than the field has characters: nothing to cut.
    if (state_ == Table::State::Browse ||
        !(f.type == FieldType::Memo || (f.type == FieldType::Text && v.size() <= static_cast<std::size_t>(f.size)))) {
        set(i, Value(v));
        return;
    }
    buf_[i] = Value(v);
    modified_[i] = 1;
}

// An empty name chooses the primary order, or -1 if the table has none. Changing the order removes
// the range, whose bounds belong to the old index, but keeps the current row. Choosing the order
// already in use with no range set returns early and keeps the read-ahead.
void TableImpl::setIndex(std::string_view name) {
    checkBrowse();
    sync();
    int idx;
    if (name.empty()) {
        idx = schema->primary;
    } else {
        idx = schema->indexOf(name);
        if (idx < 0) error(K::NotFound, msg::noIndex(std::string(name), file()));
    }
    indexName_ = idx < 0 || name.empty() ? std::string() : schema->indexes[idx].def.name;
    if (idx == index_ && !hasRange()) return;
    index_ = idx;
    range_ = Interval{};
    dropCaches();
    if (hasCur_)
        bof_ = eof_ = false;
    else
        first();
}

// Both ends are inclusive, and an empty key leaves its side open. The keys are converted into a
// local interval first, so a value that cannot be converted leaves the former range in force.
void TableImpl::setRange(const Key& low, const Key& high) {
    checkBrowse();
    sync();
    if (order().keyFields.empty()) error(K::State, msg::noIndex("", file()), "a range needs an index");
    Interval iv;
    if (!low.empty()) iv.low = Bound{coerceKey(low), true};
    if (!high.empty()) iv.high = Bound{coerceKey(high), true};
    range_ = std::move(iv);
    dropCaches();
    first();
}

// The current row lay inside the narrower range and so is still valid; only a cursor without a row
// has to look for one.
void TableImpl::cancelRange() {
    checkBrowse();
    sync();
    range_ = Interval{};
    dropCaches();
    if (hasCur_)
        bof_ = eof_ = false;
    else
        first();
}

// Moves to the first (or, backwards, the last) row of the range and keeps the
// rest of the fetched batch as read-ahead in that direction. False when empty.
bool TableImpl::moveToEdge(bool backwards) {
    checkBrowse();
    sync();
    std::vector<Row> rows;
    fetch(range_, backwards, batch_, 0, rows);
    if (rows.empty()) {
        setEmpty();
        return false;
    }
    setCurrent(std::move(rows[0]));
    ahead_.clear();
    // Stored in reverse so that the next row is at the back and cheap to take off: for rows 1, 2,
    // 3, 4 the first becomes current and the read-ahead holds 4, 3, 2.
    for (std::size_t i = rows.size(); i-- > 1;) ahead_.push_back(std::move(rows[i]));
    aheadDir_ = backwards ? -1 : 1;
    // bof is set while standing on the first row and eof while standing on the last, as soon as
    // the cursor jumps there. step() clears them on moving to another row.
    bof_ = !backwards;
    eof_ = backwards;
    return true;
}

void TableImpl::first() {
    if (!moveToEdge(false)) return;
    recNo_ = 1;
}

// The record number of the last row equals the row count, but counting just for this would be
// wasteful. It is filled in only if the count is known, and recNo() works it out on demand
// otherwise.
void TableImpl::last() {
    if (!moveToEdge(true)) return;
    recNo_ = count_ >= 0 ? count_ : -1;
}

void TableImpl::next() { step(false); }

void TableImpl::prior() { step(true); }

// One row on (or, backwards, back) from the current one, served from the
// read-ahead while it runs in this direction; each refill in the same
// direction doubles the batch. At the end of the range the cursor stays and
// sets eof (backwards: bof).
void TableImpl::step(bool backwards) {
    checkBrowse();
    sync();
    if (!hasCur_) {
        bof_ = eof_ = true;
        return;
    }
    const int dir = backwards ? -1 : 1;
    // Read-ahead from the other direction is of no use and is replaced. The new query starts past
    // the current row's own position instead of at an offset, so rows that were added or removed
    // elsewhere do not shift it.
    if (aheadDir_ != dir || ahead_.empty()) {
        std::vector<Row> rows;
        const auto& ord = order().order;
        const Bound past{tupleOf(cur_), false};
        const Interval rest = backwards ? Interval{range_.low, tighterHigh(range_.high, past, ord)}
                                        : Interval{tighterLow(range_.low, past, ord), range_.high};
        // Going on in one direction after first(), the refills ask for 8, 16, 32 rows and so on up
        // to 256. A change of direction, or no direction yet, starts at 4, so a single step stays
        // cheap.
        batch_ = aheadDir_ == dir ? std::min<std::size_t>(batch_ * 2, 256) : 4;
        fetch(rest, backwards, batch_, 0, rows);
        ahead_.clear();
        aheadDir_ = dir;
        // Nothing lies beyond: the current row and its record number stay, and only the flags show
        // that the end was hit.
        if (rows.empty()) {
            bof_ = backwards;
            eof_ = !backwards;
            return;
        }
        for (std::size_t i = rows.size(); i-- > 0;) ahead_.push_back(std::move(rows[i]));
    }
    setCurrent(std::move(ahead_.back()));
    ahead_.pop_back();
    bof_ = eof_ = false;
    // A known record number moves along with the cursor, while -1 stays unknown. Going back it
    // stops at 1, so it cannot drift to 0.
    if (backwards ? recNo_ > 1 : recNo_ > 0) recNo_ += dir;
}

// The rows in the range strictly before the current one are counted and one is added: two rows
// before it give 3. The result is kept until the caches are dropped. 0 means no row, or a new row
// not yet written.
std::int64_t TableImpl::recNo() {
    sync();
    if (!hasCur_ || state_ == Table::State::Append) return 0;
    if (recNo_ < 0) {
        const auto& ord = order().order;
        recNo_ = count(Interval{range_.low, tighterHigh(range_.high, Bound{tupleOf(cur_), false}, ord)}) + 1;
    }
    return recNo_;
}

// Without a current row the range is queried again, since rows may have appeared in the meantime.
// The cursor is not placed on them.
bool TableImpl::isEmpty() {
    sync();
    if (hasCur_) return false;
    std::vector<Row> rows;
    fetch(range_, false, 1, 0, rows);
    return rows.empty();
}

std::int64_t TableImpl::recordCount() {
    sync();
    if (count_ < 0) count_ = count(range_);
    return count_;
}

bool TableImpl::moveToRecNo(std::int64_t n) {
    checkBrowse();
    sync();
    if (n < 1) return false;
    if (recordCount() < n) return false;
    // Rows before the n-th one: walk to it from whichever end is nearer.
    std::vector<Row> rows;
    // With 100 rows, number 90 is read backwards skipping 10, and number 20 forwards skipping 19.
    // recordCount() above has just made sure that count_ is known.
    const bool fromEnd = n > count_ / 2;
    fetch(range_, fromEnd, 1, fromEnd ? count_ - n : n - 1, rows);
    if (rows.empty()) return false;
    ahead_.clear();
    aheadDir_ = 0;
    setCurrent(std::move(rows[0]));
    bof_ = eof_ = false;
    recNo_ = n;
    return true;
}

// Looks for the key's leading fields. An exact search that finds nothing leaves the cursor where
// it was; a nearest search always places it. True from a nearest search means there is a row at or
// after the key, not that it equals the key.
bool TableImpl::findKey(const Key& key, bool nearest) {
    checkBrowse();
    sync();
    const IndexInfo& ix = order();
    if (ix.keyFields.empty()) error(K::State, msg::noIndex("", file()), "finding needs an index");
    // Member vectors are used again here so that repeated lookups do not allocate each time.
    std::vector<Row>& rows = scratch_;
    rows.clear();
    if (!hasRange() && !nearest) {
        // The rows equal to the key: one piece, the key's values as equalities.
        scratchPieces_.resize(1);
        scratchPieces_[0].eq = coerceKey(key);
        fetchPieces(scratchPieces_, false, 1, 0, rows);
    } else {
        std::optional<Bound> kb = Bound{coerceKey(key), true};
        Interval iv;
        // An exact search inside a range uses the key as both ends, tightened by the range, so a
        // match outside the range is not found. A nearest search runs from the key to the end of
        // the range.
        iv.low = tighterLow(range_.low, kb, ix.order);
        iv.high = nearest ? range_.high : tighterHigh(range_.high, kb, ix.order);
        fetch(iv, false, 1, 0, rows);
    }
    if (!rows.empty()) {
        dropCaches();
        setCurrent(std::move(rows[0]));
        bof_ = eof_ = false;
        return true;
    }
    if (nearest) {
        // No row at or after the key: the cursor goes to the last row of the range with eof set,
        // as when stepping past the end.
        fetch(range_, true, 1, 0, rows);
        dropCaches();
        if (rows.empty()) {
            setEmpty();
        } else {
            setCurrent(std::move(rows[0]));
            bof_ = false;
            eof_ = true;
        }
    }
    return false;
}

// A row that exists but lies outside the range counts as not found, and the cursor then stays in
// place.
bool TableImpl::findRowId(std::int64_t id) {
    checkBrowse();
    sync();
    Row r;
    if (!readRow(id, r) || !inInterval(tupleOf(r), range_, order().order)) return false;
    dropCaches();
    setCurrent(std::move(r));
    bof_ = eof_ = false;
    return true;
}

std::int64_t TableImpl::rowId() {
    if (state_ == Table::State::Append) return 0;
    sync();
    return hasCur_ ? cur_.rowId : 0;
}

// A pending edit is posted or dropped first. The new row starts with nulls in the buffer and the
// current row is kept, so cancel() returns to it.
void TableImpl::append() {
    checkBrowse();
    checkWritable();
    sync();
    const std::size_t n = schema->fields.size();
    buf_.resize(n);
    for (Value& v : buf_) v = Value();
    modified_.assign(n, 0);
    state_ = Table::State::Append;
}

void TableImpl::edit() {
    // In an open edit or append this does nothing, so values already set are kept.
    if (state_ != Table::State::Browse) return;
    checkWritable();
    // The buffer is filled from the row as it is now, not from an outdated copy.
    sync();
    if (!hasCur_) error(K::State, msg::noCurrentRow(), file());
    buf_ = cur_.values;
    modified_.assign(schema->fields.size(), 0);
    state_ = Table::State::Edit;
}

void TableImpl::post() {
    if (state_ == Table::State::Browse) return;
    checkWritable();
    const int n = static_cast<int>(schema->fields.size());
    const int ai = schema->autoinc;
    for (int i = 0; i < n; ++i) {
        // An empty autoincrement field is allowed because SQLite will supply the number. The error
        // leaves the state as it was, so the missing value can be set and post() called again.
        if (schema->fields[i].required && i != ai && buf_[i].isNull())
            error(K::Required, msg::required(schema->fields[i].name), file());
    }
    sqlite3* db = conn->db();
    if (state_ == Table::State::Append) {
        const bool withId = ai >= 0 && !buf_[ai].isNull();
        // The two statements differ in whether the autoincrement column is listed, and the binding
        // loop must leave that field out in just the same case, or the later values would land in
        // the wrong columns.
        sqlite3_stmt* s = conn->prepare(withId ? schema->insertWithId : schema->insertSql);
        {
            StmtReset guard(s);
            int k = 1;
            for (int i = 0; i < n; ++i) {
                if (i == ai && !withId) continue;
                if (bindValue(s, k++, buf_[i]) != SQLITE_OK) conn->fail(sqlite3_errcode(db));
            }
            const int rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) conn->fail(rc);
        }
        const std::int64_t id = sqlite3_last_insert_rowid(db);
        // The autoincrement field is SQLite's row id under another name, so the id just given is
        // also the field's value. A given id comes back unchanged.
        if (ai >= 0) buf_[ai] = Value(static_cast<long long>(id));
        conn->bump();
        state_ = Table::State::Browse;
        Row r{id, std::move(buf_)};
        buf_.clear();
        placeWritten(std::move(r));
        return;
    }
    // Edit: write the changed fields only, so that changes other cursors made
    // to the row's other fields stay.
    std::string sql = "UPDATE data SET ";
    bool any = false;
    for (int i = 0; i < n; ++i) {
        // This loop and the binding loop below must pick the same fields in the same order; the
        // row id takes the last parameter.
        if (!modified_[i]) continue;
        if (any) sql += ", ";
        sql += schema->quoted[i] + " = ?";
        any = true;
    }
    // Nothing was set, so no statement runs and other cursors are not made to reread.
    if (!any) {
        state_ = Table::State::Browse;
        return;
    }
    sql += " WHERE rowid = ?";
    sqlite3_stmt* s = conn->prepare(sql);
    {
        StmtReset guard(s);
        int k = 1;
        for (int i = 0; i < n; ++i) {
            if (!modified_[i]) continue;
            if (bindValue(s, k++, buf_[i]) != SQLITE_OK) conn->fail(sqlite3_errcode(db));
        }
        sqlite3_bind_int64(s, k, cur_.rowId);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) conn->fail(rc);
    }
    // Asked right after the UPDATE, before another statement changes the number. No row touched
    // means that the row was deleted since the edit began.
    const bool gone = sqlite3_changes(db) == 0;
    // Setting the autoincrement field changes the row id itself, so the row has to be read back
    // under its new number.
    const std::int64_t id = ai >= 0 && modified_[ai] ? buf_[ai].asInteger() : cur_.rowId;
    conn->bump();
    state_ = Table::State::Browse;
    if (gone) {
        // The cursor is back in browse state by now, so sync() moves it to a neighbouring row
        // before the error is raised.
        sync();
        error(K::NotFound, "Rekord został usunięty przez inny program lub okno: " + file());
    }
    Row r;
    // Reading back picks up the fields that others changed in the meantime. If the row is already
    // gone again, the buffer stands in for it.
    if (!readRow(id, r)) {
        r.rowId = id;
        r.values = std::move(buf_);
    }
    buf_.clear();
    placeWritten(std::move(r));
}

namespace {

// The CHECK constraints of the connection's tables not evaluated while it
// lives, for rows whose values are known to keep them.
class CheckConstraintsOff {
public:
    CheckConstraintsOff(sqlite3* db, bool on) : db_(on ? db : nullptr) {
        if (db_ && sqlite3_exec(db_, "PRAGMA ignore_check_constraints = 1", nullptr, nullptr, nullptr) != SQLITE_OK)
            db_ = nullptr;
    }
    ~CheckConstraintsOff() {
        if (db_) sqlite3_exec(db_, "PRAGMA ignore_check_constraints = 0", nullptr, nullptr, nullptr);
    }
    CheckConstraintsOff(const CheckConstraintsOff&) = delete;
    CheckConstraintsOff& operator=(const CheckConstraintsOff&) = delete;

private:
    sqlite3* db_;
};

}  // namespace

// Works in two passes: the callback fills all rows in memory, then they are inserted in groups. An
// exception from the callback or a missing required value therefore comes before anything is
// written. It opens no transaction of its own, so a caller who wants all rows or none puts a
// Transaction around it. At the end the cursor stands on the last row.
void TableImpl::appendRows(int count, const std::function<void(int)>& fill) {
    checkBrowse();
    checkWritable();
    if (count <= 0) return;
    sync();
    const int n = static_cast<int>(schema->fields.size());
    const int ai = schema->autoinc;
    // The rows one after another in one array: row k's field i at k * n + i.
    std::vector<Value> rows;
    std::vector<char> withId;
    rows.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(n));
    try {
        for (int k = 0; k < count; ++k) {
            append();
            fill(k);
            // The callback may only set fields; if it posted or cancelled the row itself, the
            // buffer no longer belongs to this row.
            if (state_ != Table::State::Append) error(K::State, msg::notEditing(), file());
            for (int i = 0; i < n; ++i) {
                if (schema->fields[i].required && i != ai && buf_[i].isNull())
                    error(K::Required, msg::required(schema->fields[i].name), file());
            }
            withId.push_back(ai >= 0 && !buf_[ai].isNull());
            for (Value& v : buf_) rows.push_back(std::move(v));
            // Set back by hand, or the next append() would find an open append with changes and
            // post it as a single row.
            state_ = Table::State::Browse;
        }
    } catch (...) {
        state_ = Table::State::Browse;
        buf_.clear();
        throw;
    }
    buf_.clear();
    // Statements of up to 32 rows (so that few shapes are prepared), each
    // of rows alike in whether they give the autoincrement value.
    constexpr std::size_t kMostRows = 32;
    sqlite3* db = conn->db();
    std::int64_t id = 0;
    std::string sql;  // the statement of the last shape
    std::size_t sqlRows = 0;
    bool sqlGiven = false;
    const auto rowCount = static_cast<std::size_t>(count);
    const auto width = static_cast<std::size_t>(n);
    // Every value went through coerce(), which keeps the columns' CHECK
    // constraints (integer ranges, 0 or 1, text length); those of dates are
    // left to SQLite.
    const CheckConstraintsOff unchecked(db, !schema->hasDateField());
    for (std::size_t first = 0; first < rowCount;) {
        // Rows with and without a given id need different statements. If only the third of four
        // rows brings an id, the groups have 2, 1 and 1 rows.
        const bool given = withId[first];
        std::size_t end = first + 1;
        while (end < rowCount && end - first < kMostRows && withId[end] == given) ++end;
        const std::string& one = given ? schema->insertWithId : schema->insertSql;
        const auto values = one.find(" VALUES (");
        if (values == std::string::npos) end = first + 1;  // DEFAULT VALUES: one a statement
        // The text is rebuilt only when the group's size or kind changes: 100 like rows run as 32,
        // 32, 32 and 4, which takes two texts.
        if (end - first != sqlRows || given != sqlGiven) {
            sql = one;
            // The offset 8 points at the opening parenthesis of " VALUES (", so the parenthesised
            // list is repeated: three rows of two fields end in "VALUES (?, ?), (?, ?), (?, ?)".
            for (std::size_t k = first + 1; k < end; ++k) sql.append(", ").append(one, values + 8);
            sqlRows = end - first;
            sqlGiven = given;
        }
        sqlite3_stmt* s = conn->prepare(sql);
        {
            StmtReset guard(s);
            int b = 1;
            for (std::size_t k = first; k < end; ++k) {
                for (int i = 0; i < n; ++i) {
                    if (i == ai && !given) continue;
                    if (bindValue(s, b++, rows[k * width + static_cast<std::size_t>(i)]) != SQLITE_OK)
                        conn->fail(sqlite3_errcode(db));
                }
            }
            const int rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) {
                conn->bump();
                conn->fail(rc);
            }
        }
        id = sqlite3_last_insert_rowid(db);
        conn->bump();
        first = end;
    }
    // The count is positive here, so the array ends with one complete row. Its id is that of the
    // last insert, since the rows go in one after another.
    std::vector<Value> last(std::make_move_iterator(rows.end() - n), std::make_move_iterator(rows.end()));
    if (ai >= 0) last[static_cast<std::size_t>(ai)] = Value(static_cast<long long>(id));
    placeWritten(Row{id, std::move(last)});
}

// Writes one value into many rows without moving the cursor to them. The value is converted and
// checked before the list is looked at, so a bad value is an error even for an empty list. Returns
// how many rows really changed.
std::int64_t TableImpl::setFieldForRows(int field, const std::vector<std::int64_t>& rowIds, const Value& value) {
    checkField(field);
    checkBrowse();
    checkWritable();
    const FieldDef& f = schema->fields[static_cast<std::size_t>(field)];
    const Value v = coerce(field, value);
    if (f.required && field != schema->autoinc && v.isNull()) error(K::Required, msg::required(f.name), file());
    if (rowIds.empty()) return 0;
    // In row-id order the statements walk the file's pages one after another.
    std::vector<std::int64_t> sorted;
    const std::vector<std::int64_t>* ids = &rowIds;
    if (!std::is_sorted(rowIds.begin(), rowIds.end())) {
        sorted = rowIds;
        std::sort(sorted.begin(), sorted.end());
        ids = &sorted;
    }
    // Few statement shapes: a batch of 8, 64 or 512 row ids, the last one
    // filled up with its last row id.
    const std::size_t batch = ids->size() <= 8 ? 8 : ids->size() <= 64 ? 64 : 512;
    const std::string& column = schema->quoted[static_cast<std::size_t>(field)];
    // IS NOT compares nulls as ordinary values, so rows that already hold the value, null
    // included, are neither written nor counted. The value is parameter 1 and the ids start at
    // parameter 2.
    std::string sql = "UPDATE data SET " + column + " = ?1 WHERE " + column + " IS NOT ?1 AND rowid IN (?2";
    for (std::size_t k = 1; k < batch; ++k) sql += ", ?" + std::to_string(k + 2);
    sql += ")";
    sqlite3* db = conn->db();
    std::int64_t changed = 0;
    {
        // The batches succeed or fail as one. Inside a caller's transaction this is a savepoint,
        // so a failure here undoes only this call.
        WriteScope scope(*conn);
        sqlite3_stmt* s = conn->prepare(sql);
        for (std::size_t first = 0; first < ids->size(); first += batch) {
            StmtReset guard(s);
            if (bindValue(s, 1, v) != SQLITE_OK) conn->fail(sqlite3_errcode(db));
            for (std::size_t k = 0; k < batch; ++k)
                sqlite3_bind_int64(s, static_cast<int>(k) + 2, (*ids)[std::min(first + k, ids->size() - 1)]);
            const int rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) conn->fail(rc);
            changed += sqlite3_changes64(db);
        }
        scope.commit();
    }
    // The cursor's own seen generation is left behind on purpose of the next sync(), which rereads
    // the current row in case it was among those changed.
    if (changed > 0) conn->bump();
    return changed;
}

// Visits all rows of the table in row-id order, whatever the cursor's index and range are, and
// does not move it. An edit still in the buffer is not included. The vector handed to the visitor
// is filled again for the next row, so a visitor must copy what it wants to keep.
void TableImpl::readFields(const std::vector<int>& fields,
                           const std::function<void(std::int64_t, const std::vector<Value>&)>& visit) {
    std::string sql = "SELECT rowid";
    for (int i : fields) {
        checkField(i);
        sql += ", " + schema->quoted[static_cast<std::size_t>(i)];
    }
    sql += " FROM data ORDER BY rowid";
    // A statement of its own, so that `visit` may read through other cursors.
    sqlite3_stmt* raw = nullptr;
    const int prc = sqlite3_prepare_v2(conn->db(), sql.c_str(), -1, &raw, nullptr);
    // Takes ownership before the result is checked, so the statement is finalized on the error
    // path and when the visitor throws.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> s(raw, sqlite3_finalize);
    if (prc != SQLITE_OK) conn->fail(prc);
    const int n = static_cast<int>(fields.size());
    std::vector<Value> values(fields.size());
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) values[static_cast<std::size_t>(c)] = columnValue(s.get(), c + 1);
        visit(sqlite3_column_int64(s.get(), 0), values);
    }
    if (rc != SQLITE_DONE) conn->fail(rc);
}

void TableImpl::cancel() { state_ = Table::State::Browse; }

// For a new row, deleting just drops the buffer. For a row being edited, the changes are dropped
// and the stored row is deleted.
void TableImpl::deleteRow() {
    if (state_ == Table::State::Append) {
        cancel();
        return;
    }
    cancel();
    checkWritable();
    sync();
    if (!hasCur_) error(K::State, msg::noCurrentRow(), file());
    // The position must be taken while the row is still held; afterwards it tells positionAfter()
    // where to go on.
    const std::vector<Value> t = tupleOf(cur_);
    sqlite3_stmt* s = conn->prepare("DELETE FROM data WHERE rowid = ?");
    {
        StmtReset guard(s);
        sqlite3_bind_int64(s, 1, cur_.rowId);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) conn->fail(rc);
    }
    conn->bump();
    seen_ = conn->generation();
    dropCaches();
    positionAfter(t);
}

void TableImpl::flushBuffers() {
    checkBrowse();
    // A checkpoint cannot run inside this connection's own transaction, and a table in memory or a
    // read-only handle has nothing to flush.
    if (conn->isMemory() || conn->txDepth > 0 || conn->handleReadOnly()) return;
    const int rc = sqlite3_wal_checkpoint_v2(conn->db(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // The low byte is the basic result code without its extended detail. Busy and locked are no
    // errors here, since syncing the WAL below makes the commits durable even when they were not
    // copied.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) conn->fail(rc);
    // A passive checkpoint may copy nothing (another reader is behind); the
    // committed transactions are in the WAL, so make that durable.
    fsyncPath(conn->canonical() + "-wal", false);
    fsyncPath(conn->canonical(), false);
    // Comes after both syncs, because only then are the commits that the undo records refer to on
    // disk.
    markUndoDurable(*conn);
}

void TableImpl::refresh() {
    checkBrowse();
    // Puts the seen generation back so that sync() takes the held row as out of date and reads it
    // again.
    seen_ = 0;
    sync();
    if (!hasCur_) first();
}

// ------------------------------------------------------ structure changes

void TableImpl::afterStructureChange() {
    if (conn->recorder) conn->recorder->markIncomplete();  // the log keeps rows, not structure
    // Runs after the change has been committed. Field numbers, indexes and bounds of the old
    // schema may no longer fit, so the cursor takes the new schema and starts over: primary order,
    // no range, empty buffer, first row.
    conn->reloadSchema();
    schema = conn->schema();
    index_ = schema->primary;
    indexName_.clear();
    range_ = Interval{};
    state_ = Table::State::Browse;
    buf_.clear();
    modified_.clear();
    seen_ = conn->generation();
    dropCaches();
    hasCur_ = false;
    first();
}

namespace {

void dropSqlIndexes(Connection& c, const Schema& s) {
    for (const IndexInfo& ix : s.indexes) {
        // An index with an empty sqlName has no SQL index of its own, so there is nothing to drop.
        if (!ix.sqlName.empty()) c.exec(("DROP INDEX IF EXISTS " + quoteIdentifier(ix.sqlName)).c_str());
    }
}

void createSqlIndexes(Connection& c, const Schema& s) {
    for (const std::string& sql : s.createIndexSql()) c.exec(sql.c_str());
}

std::int64_t sequenceOf(Connection& c) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c.db(), "SELECT seq FROM sqlite_sequence WHERE name = 'data'", -1, &s, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(s);
        return 0;  // no AUTOINCREMENT table yet: no sqlite_sequence
    }
    std::int64_t seq = 0;
    if (sqlite3_step(s) == SQLITE_ROW) seq = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return seq;
}

}  // namespace

void TableImpl::addIndex(const IndexDef& def) {
    checkBrowse();
    checkWritable();
    requireSoleCursor();
    TableDef d = schema->definition();
    d.indexes.push_back(def);
    // Building the new schema checks the definition before a transaction is opened, so a wrong
    // index definition leaves the file untouched.
    auto ns = Schema::build(d, file());
    WriteScope w(*conn);
    if (def.primary) {
        // The primary fields close every order: rebuild the other indexes.
        dropSqlIndexes(*conn, *schema);
        createSqlIndexes(*conn, *ns);
    } else {
        conn->exec(ns->createIndexSql(ns->indexes.back()).c_str());
    }
    // The stored definition changes in the same transaction as the SQL index, so the two cannot
    // disagree after a failure: the scope rolls both back.
    ns->storeMeta(conn->db(), file());
    w.commit();
    afterStructureChange();
}

void TableImpl::dropIndex(std::string_view name) {
    checkBrowse();
    checkWritable();
    requireSoleCursor();
    const int i = schema->indexOf(name);
    if (i < 0) error(K::NotFound, msg::noIndex(std::string(name), file()));
    TableDef d = schema->definition();
    const bool primary = d.indexes[i].primary;
    // The position found in the schema is used for the definition's list too, as both keep the
    // indexes in the same order.
    d.indexes.erase(d.indexes.begin() + i);
    auto ns = Schema::build(d, file());
    WriteScope w(*conn);
    // Dropping the primary index changes the closing fields of the other orders, so these indexes
    // are built anew, as in addIndex(). The old schema supplies the names to drop and the new one
    // the statements to create.
    if (primary) {
        dropSqlIndexes(*conn, *schema);
        createSqlIndexes(*conn, *ns);
    } else {
        conn->exec(("DROP INDEX IF EXISTS " + quoteIdentifier(schema->indexes[i].sqlName)).c_str());
    }
    ns->storeMeta(conn->db(), file());
    w.commit();
    afterStructureChange();
}

void TableImpl::dropSecondaryIndexes() {
    checkBrowse();
    checkWritable();
    // The indexes stay in the schema and its stored definition; only their SQL side goes, until
    // rebuildSecondaryIndexes() creates it again. The open transaction ensures that a failure in
    // between brings them back by rollback.
    if (conn->txDepth == 0) error(K::State, msg::notEditing(), "indexes are dropped only inside a transaction");
    for (const IndexInfo& ix : schema->indexes)
        if (!ix.def.primary && !ix.sqlName.empty())
            conn->exec(("DROP INDEX IF EXISTS " + quoteIdentifier(ix.sqlName)).c_str());
    conn->bump();
}

namespace {

// SQLite sorts the keys of a new index on worker threads only in runs of at
// most the page cache's size written to temporary files: for the builds the
// cache is cut to the size of a run (dirty pages are not spilled below the
// bulk size) and temporary files allowed; the connection's settings come back
// afterwards. Settings that cannot change (a temporary table in use) leave
// the sort on this thread.
class IndexBuildSorter {
public:
    explicit IndexBuildSorter(Connection& c) : c_(c), db_(c.db()) {
        const unsigned cores = std::thread::hardware_concurrency();
        if (cores < 2) return;
        // One core is left for the calling thread: 4 cores give 3 workers, 16 give the maximum of
        // 7. A single core, or an unknown number reported as 0, changes no setting.
        const std::string threads = "PRAGMA threads = " + std::to_string(std::min(cores - 1, 7u));
        if (sqlite3_exec(db_, "PRAGMA temp_store = FILE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        sqlite3_exec(db_, threads.c_str(), nullptr, nullptr, nullptr);
        // The cache is cut to 2048 KiB, so a sorted run is at most 2 MiB, while the spill limit
        // stays at the 131072 KiB of the bulk cache.
        sqlite3_exec(db_, "PRAGMA cache_spill = -131072; PRAGMA cache_size = -2048", nullptr, nullptr, nullptr);
        on_ = true;
    }
    ~IndexBuildSorter() {
        if (!on_) return;
        // The flag on the connection tells which cache size was in force, so a build inside a bulk
        // transaction gets the large one back.
        sqlite3_exec(db_, c_.bulkCache ? kBulkCache : kNormalCache, nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA cache_spill = 1; PRAGMA threads = 0; PRAGMA temp_store = MEMORY", nullptr, nullptr,
                     nullptr);
    }
    IndexBuildSorter(const IndexBuildSorter&) = delete;
    IndexBuildSorter& operator=(const IndexBuildSorter&) = delete;

private:
    Connection& c_;
    sqlite3* db_;
    bool on_ = false;
};

}  // namespace

void TableImpl::rebuildSecondaryIndexes() {
    checkBrowse();
    checkWritable();
    {
        // The inner block ends the sorter's life before the generation is raised, and its
        // destructor restores the settings when a build throws as well.
        const IndexBuildSorter sorter(*conn);
        for (const IndexInfo& ix : schema->indexes)
            if (!ix.def.primary && !ix.sqlName.empty()) conn->exec(schema->createIndexSql(ix).c_str());
    }
    conn->bump();
}

void TableImpl::addField(const FieldDef& def) {
    checkBrowse();
    checkWritable();
    requireSoleCursor();
    if (def.type == FieldType::AutoInc)
        error(K::Definition, msg::badDefinition(file()), "an autoincrement field cannot be added");
    // Rows that exist already would have no value for a required field. An autoincrement field is
    // the table's primary key, which SQLite's ADD COLUMN cannot add.
    if (def.required) error(K::Definition, msg::badDefinition(file()), "an added field cannot be required");
    TableDef d = schema->definition();
    d.fields.push_back(def);
    auto ns = Schema::build(d, file());
    WriteScope w(*conn);
    // The new field was put at the end of the definition, so its column number is the field count
    // less one. The existing rows are not copied.
    conn->exec(("ALTER TABLE data ADD COLUMN " + ns->columnSql(static_cast<int>(ns->fields.size()) - 1)).c_str());
    ns->storeMeta(conn->db(), file());
    w.commit();
    afterStructureChange();
}

namespace {

// Copies every row of `data` into a table built from `ns`, converting values
// by `convert` (new field -> value from the old row), then puts it in place of
// `data` with its indexes and the autoincrement counter.
template <class Convert>
void rebuildTable(Connection& c, const Schema& old, const Schema& ns, bool renewCounter, Convert convert) {
    // Read first, since dropping the old table also removes its counter. The steps below drop and
    // rename tables, so the callers run this inside a WriteScope, which undoes them all on
    // failure.
    const std::int64_t oldSeq = old.autoinc >= 0 ? sequenceOf(c) : 0;
    c.exec("DROP TABLE IF EXISTS data_new");
    c.exec(ns.createTableSql("data_new").c_str());
    const int nn = static_cast<int>(ns.fields.size());
    const int no = static_cast<int>(old.fields.size());
    // Without an autoincrement field the row ids are copied explicitly, so that rows keep their
    // identity: fields a and b give the columns rowid, a, b and three parameters. With one, that
    // field is the row id and needs no extra column.
    std::string cols = ns.autoinc >= 0 ? "" : "rowid", marks = ns.autoinc >= 0 ? "" : "?";
    for (int i = 0; i < nn; ++i) {
        cols += (cols.empty() ? "" : ", ") + ns.quoted[i];
        marks += marks.empty() ? "?" : ", ?";
    }
    sqlite3_stmt* sel = nullptr;
    sqlite3_stmt* ins = nullptr;
    const std::string selSql = "SELECT " + old.selectList + " FROM data ORDER BY rowid";
    const std::string insSql = "INSERT INTO data_new (" + cols + ") VALUES (" + marks + ")";
    int rc = sqlite3_prepare_v2(c.db(), selSql.c_str(), -1, &sel, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(c.db(), insSql.c_str(), -1, &ins, nullptr);
    std::int64_t maxId = 0;
    std::vector<Value> row(static_cast<std::size_t>(no));
    // One result code runs through preparing, reading and inserting. It is set back to OK after an
    // insert, so the loop ends either at the last row or at the first failure.
    while (rc == SQLITE_OK && (rc = sqlite3_step(sel)) == SQLITE_ROW) {
        const std::int64_t rowId = sqlite3_column_int64(sel, 0);
        for (int i = 0; i < no; ++i) row[i] = columnValue(sel, i + 1);
        std::vector<Value> out(static_cast<std::size_t>(nn));
        for (int i = 0; i < nn; ++i) out[i] = convert(i, row);
        int k = 1;
        if (ns.autoinc < 0) sqlite3_bind_int64(ins, k++, rowId);
        for (int i = 0; i < nn; ++i) bindValue(ins, k++, out[i]);
        rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        if (rc != SQLITE_DONE) break;
        rc = SQLITE_OK;
        // Takes the id SQLite really used, including one it assigned where the converted value was
        // null.
        maxId = std::max<std::int64_t>(maxId, sqlite3_last_insert_rowid(c.db()));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    // Copied before the statements are finalized, as later calls may replace the message.
    const std::string why = rc == SQLITE_OK ? "" : sqlite3_errmsg(c.db());
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    if (rc != SQLITE_OK) throwSqlite(c.db(), rc, c.file(), why);
    c.exec("DROP TABLE data");
    c.exec("ALTER TABLE data_new RENAME TO data");
    // The old indexes went with the old table, so they are created after the rename, under the
    // final table name.
    createSqlIndexes(c, ns);
    if (ns.autoinc >= 0) {
        // With an old counter of 120 and a highest id of 95 the counter stays at 120, so numbers
        // of deleted rows are not given out again. For a field that has only now become
        // autoincrement there is no such past, and counting goes on from 95.
        const std::int64_t seq = renewCounter ? maxId : std::max(oldSeq, maxId);
        c.exec("DELETE FROM sqlite_sequence WHERE name IN ('data', 'data_new')");
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(c.db(), "INSERT INTO sqlite_sequence (name, seq) VALUES ('data', ?)", -1, &s,
                                nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(s, 1, seq);
            rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        const std::string why2 = rc == SQLITE_OK ? "" : sqlite3_errmsg(c.db());
        sqlite3_finalize(s);
        if (rc != SQLITE_OK) throwSqlite(c.db(), rc, c.file(), why2);
    }
}

}  // namespace

void TableImpl::dropField(std::string_view name) {
    checkBrowse();
    checkWritable();
    requireSoleCursor();
    const int f = schema->fieldIndex(name);
    if (f < 0) error(K::NotFound, msg::noField(std::string(name), file()));
    for (const IndexInfo& ix : schema->indexes) {
        // An index over a field that is gone would have no meaning, so the index must be dropped
        // first.
        if (std::find(ix.keyFields.begin(), ix.keyFields.end(), f) != ix.keyFields.end())
            error(K::Definition, msg::badDefinition(file()),
                  "field " + schema->fields[f].name + " belongs to index " + ix.def.name);
    }
    TableDef d = schema->definition();
    d.fields.erase(d.fields.begin() + f);
    auto ns = Schema::build(d, file());
    WriteScope w(*conn);
    // The converter maps new field numbers to old ones by stepping over the dropped field: without
    // field 1 of three, new 0 comes from old 0 and new 1 from old 2. The autoincrement counter is
    // kept.
    rebuildTable(*conn, *schema, *ns, false,
                 [&](int i, const std::vector<Value>& row) { return row[i < f ? i : i + 1]; });
    ns->storeMeta(conn->db(), file());
    w.commit();
    afterStructureChange();
}

void TableImpl::changeFieldType(std::string_view name, const FieldDef& def) {
    checkBrowse();
    checkWritable();
    if (!conn->isMemory() && !conn->exclusive())
        error(K::State, "Tabela musi być otwarta na wyłączność: " + file(), "restructuring needs an exclusive open");
    requireSoleCursor();
    const int f = schema->fieldIndex(name);
    if (f < 0) error(K::NotFound, msg::noField(std::string(name), file()));
    TableDef d = schema->definition();
    FieldDef nd = def;
    // An empty name means the field keeps its name, so the call can change the type alone or
    // rename at the same time.
    if (nd.name.empty()) nd.name = d.fields[f].name;
    const std::string oldLow = lowerAscii(d.fields[f].name);
    for (IndexDef& ix : d.indexes) {
        for (std::string& fn : ix.fields) {
            // Index definitions name their fields, so a rename has to be carried over to them or
            // the new schema would refer to a field that does not exist. Names are compared
            // without regard to ASCII case.
            if (lowerAscii(fn) == oldLow) fn = nd.name;
        }
    }
    const bool wasAuto = d.fields[f].type == FieldType::AutoInc;
    d.fields[f] = nd;
    auto ns = Schema::build(d, file());
    WriteScope w(*conn);
    // The counter starts anew only when the field was not autoincrement before. Other fields are
    // copied as they are. The changed one goes through the field rules: "12.6" becomes 13 in an
    // integer field, while "abc", or 40000 for a 16-bit field, becomes null.
    rebuildTable(*conn, *schema, *ns, !wasAuto && nd.type == FieldType::AutoInc,
                 [&](int i, const std::vector<Value>& row) -> Value {
                     if (i != f) return row[i];
                     // The rules of a field write; what does not fit is blank.
                     try {
                         return coerceValue(ns->fields[i], row[i]);
                     } catch (const DbError&) {
                         return Value();
                     }
                 });
    ns->storeMeta(conn->db(), file());
    w.commit();
    afterStructureChange();
}

// ----------------------------------------------------------------- Field

const std::string& Field::name() const { return t_->schema->fields[index_].name; }
FieldType Field::type() const { return t_->schema->fields[index_].type; }
int Field::size() const { return t_->schema->fields[index_].size; }
// A Field is no more than a cursor and a field number, so its value follows the cursor: the edit
// buffer during an edit, the current row otherwise.
bool Field::isNull() const { return t_->get(index_).isNull(); }
std::int64_t Field::asInteger() const { return t_->get(index_).asInteger(); }
double Field::asFloat() const { return t_->get(index_).asFloat(); }
bool Field::asBool() const { return t_->get(index_).asBool(); }
Value Field::value() const { return t_->get(index_); }

std::string Field::asString() const {
    const Value& v = t_->get(index_);
    // Booleans are held as 0 and 1, so they are given words here; a null keeps the text that Value
    // gives it.
    if (type() == FieldType::Bool && !v.isNull()) return v.asInteger() ? "True" : "False";
    return v.asString();
}

// For a null or for text that is no date, the Date is returned as it was made, without an
// exception.
Date Field::asDate() const {
    Date d;
    const Value& v = t_->get(index_);
    if (v.kind() == Value::Kind::Text) Date::parse(v.bytes(), d);
    return d;
}

void Field::setInteger(std::int64_t v) { t_->setInteger(index_, v); }
void Field::setFloat(double v) { t_->setFloat(index_, v); }
void Field::setString(std::string_view v) { t_->setText(index_, v); }
void Field::setBool(bool v) { t_->set(index_, Value(v)); }
void Field::setDate(const Date& d) {
    // Refused here, before the cursor is involved, so an invalid date never reaches the buffer as
    // text.
    if (!d.isValid()) throw DbError(K::Conversion, msg::conversion(name()), d.toString());
    t_->set(index_, Value(d));
}
void Field::setBlob(std::string_view bytes) { t_->set(index_, Value::blob(std::string(bytes))); }
void Field::setValue(const Value& v) { t_->set(index_, v); }
void Field::clear() { t_->set(index_, Value()); }

// ----------------------------------------------------------------- Table

Table::Table() = default;
Table::Table(std::unique_ptr<TableImpl> impl) : impl_(std::move(impl)) {}
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

// The check for an open cursor that the forwarding methods share. A closed or moved-from Table has
// no implementation and raises a state error here instead of following a null pointer.
TableImpl& Table::impl() const {
    if (!impl_) throw DbError(K::State, "Tabela nie jest otwarta", "the cursor is closed");
    return *impl_;
}

Table Table::open(const std::string& path, OpenMode mode, const OpenOptions& options) {
    auto conn = Connection::acquire(path, mode, options);
    Table t(std::make_unique<TableImpl>(std::move(conn), path, mode));
    t.impl_->first();
    return t;
}

Table Table::createInMemory(const TableDef& def) {
    Table t(std::make_unique<TableImpl>(Connection::createMemory(def), std::string(), OpenMode::Shared));
    t.impl_->first();
    return t;
}

// The new cursor shares the connection, and with it the open transaction and the generation by
// which the cursors see each other's writes. Position, index and range are not taken over: it
// starts on the first row in primary order. An exclusive open admits no second cursor.
Table Table::openAnother(OpenMode mode) const {
    TableImpl& i = impl();
    if (i.conn->exclusive() || mode == OpenMode::Exclusive)
        throw DbError(K::Locked, msg::inUse(i.file()), "the table is open in this program");
    if (mode != OpenMode::ReadOnly && i.conn->handleReadOnly())
        throw DbError(K::ReadOnly, msg::readOnly(), i.file() + ": the file cannot be written");
    Table t(std::make_unique<TableImpl>(i.conn, i.path, mode));
    t.impl_->first();
    return t;
}

void Table::close() { impl_.reset(); }
bool Table::isOpen() const { return impl_ != nullptr; }
const std::string& Table::path() const { return impl().path; }
OpenMode Table::mode() const { return impl().mode; }
bool Table::isReadOnly() const { return impl().readOnly(); }

const std::vector<FieldDef>& Table::fields() const { return impl().schema->fields; }
TableDef Table::definition() const { return impl().schema->definition(); }
int Table::fieldCount() const { return static_cast<int>(impl().schema->fields.size()); }
int Table::fieldIndex(std::string_view name) const { return impl().schema->fieldIndex(name); }

Field Table::field(int index) {
    impl().checkField(index);
    return impl().field(index);
}

Field Table::field(std::string_view name) {
    TableImpl& i = impl();
    const int f = i.schema->fieldIndex(name);
    if (f < 0) throw DbError(K::NotFound, msg::noField(std::string(name), i.file()));
    return i.field(f);
}

std::vector<std::string> Table::indexNames() const {
    std::vector<std::string> out;
    for (const IndexInfo& ix : impl().schema->indexes) out.push_back(ix.def.name);
    return out;
}

std::vector<IndexDef> Table::indexes() const {
    std::vector<IndexDef> out;
    for (const IndexInfo& ix : impl().schema->indexes) out.push_back(ix.def);
    return out;
}

bool Table::hasIndex(std::string_view name) const { return impl().schema->indexOf(name) >= 0; }

void Table::addIndex(const IndexDef& def) { impl().addIndex(def); }
void Table::dropIndex(std::string_view name) { impl().dropIndex(name); }
void Table::dropSecondaryIndexes() { impl().dropSecondaryIndexes(); }
void Table::rebuildSecondaryIndexes() { impl().rebuildSecondaryIndexes(); }
void Table::addField(const FieldDef& def) { impl().addField(def); }
void Table::dropField(std::string_view name) { impl().dropField(name); }
void Table::changeFieldType(std::string_view name, const FieldDef& def) { impl().changeFieldType(name, def); }

void Table::setIndex(std::string_view name) { impl().setIndex(name); }
const std::string& Table::indexName() const { return impl().indexName(); }
void Table::setRange(const Key& low, const Key& high) { impl().setRange(low, high); }
void Table::cancelRange() { impl().cancelRange(); }
bool Table::hasRange() const { return impl().hasRange(); }

void Table::first() { impl().first(); }
void Table::last() { impl().last(); }
void Table::next() { impl().next(); }
void Table::prior() { impl().prior(); }
bool Table::eof() const { return impl().eof(); }
bool Table::bof() const { return impl().bof(); }
bool Table::hasCurrent() const { return impl().hasCurrent(); }
bool Table::isEmpty() { return impl().isEmpty(); }
std::int64_t Table::recNo() { return impl().recNo(); }
std::int64_t Table::recordCount() { return impl().recordCount(); }
bool Table::moveToRecNo(std::int64_t n) { return impl().moveToRecNo(n); }
bool Table::findKey(const Key& key) { return impl().findKey(key, false); }
bool Table::findNearest(const Key& key) { return impl().findKey(key, true); }
bool Table::findRowId(std::int64_t rowId) { return impl().findRowId(rowId); }
std::int64_t Table::rowId() { return impl().rowId(); }

void Table::append() { impl().append(); }
void Table::edit() { impl().edit(); }
void Table::post() { impl().post(); }
void Table::appendRows(int count, const std::function<void(int)>& fill) { impl().appendRows(count, fill); }
std::int64_t Table::setFieldForRows(int field, const std::vector<std::int64_t>& rowIds, const Value& value) {
    return impl().setFieldForRows(field, rowIds, value);
}
void Table::readFields(const std::vector<int>& fields,
                       const std::function<void(std::int64_t, const std::vector<Value>&)>& visit) {
    impl().readFields(fields, visit);
}
void Table::cancel() { impl().cancel(); }
void Table::deleteRow() { impl().deleteRow(); }
Table::State Table::state() const { return impl().state(); }
void Table::flushBuffers() { impl().flushBuffers(); }
void Table::refresh() { impl().refresh(); }

// ------------------------------------------------------------ Transaction

// The files of a top-level Transaction and of the scopes that joined it,
// committed together. Over two or more files each file keeps the inverse of
// its changes, and the commit writes it to the file's undo log (undo.h) before
// the files commit one by one: a kill between two commits is undone when the
// files are next opened, a commit that fails is undone at once.
struct Transaction::Group : std::enable_shared_from_this<Transaction::Group> {
    struct Member {
        std::shared_ptr<Connection> conn;
        std::unique_ptr<WriteScope> scope;  // the level-0 transaction
        // A snapshot taken just after the transaction began. Comparing it at commit shows whether
        // the file was written, which decides if it needs an undo row.
        sqlite3_int64 changesAtBegin = 0;
        std::uint64_t generationAtBegin = 0;
        // Nothing was written to the file since it joined: no row changed,
        // no structure changed, no savepoint rolled back.
        bool untouched() const {
            // Three signs are needed: the change total covers row changes, the generation covers
            // structure changes and rollbacks, and the recorder must hold nothing.
            return sqlite3_total_changes64(conn->db()) == changesAtBegin && conn->generation() == generationAtBegin &&
                   (!conn->recorder || conn->recorder->empty());
        }
    };
    std::vector<Member> members;

    ~Group() { rollback(); }

    static bool isFile(const Connection& c) { return !c.isMemory() && !c.handleReadOnly(); }

    void add(const std::shared_ptr<Connection>& conn);
    void record();
    void commit();
    void rollback();
    void commitAndContinue();
    void leave();
};

namespace {

// The group that each connection in a Transaction belongs to (per thread, as
// cursors are).
std::unordered_map<const Connection*, std::weak_ptr<Transaction::Group>>& groupOf() {
    // Weak pointers keep the map from holding a group alive. An entry whose group is gone locks to
    // null and is treated as no group.
    thread_local std::unordered_map<const Connection*, std::weak_ptr<Transaction::Group>> m;
    return m;
}

}  // namespace

// The group must already be held by a shared_ptr, as weak_from_this() depends on it. record() runs
// after each addition because the second file is what makes undo records necessary, for the first
// file too.
void Transaction::Group::add(const std::shared_ptr<Connection>& conn) {
    Member m;
    m.conn = conn;
    m.scope = std::make_unique<WriteScope>(*conn);
    m.changesAtBegin = sqlite3_total_changes64(conn->db());
    m.generationAtBegin = conn->generation();
    members.push_back(std::move(m));
    groupOf()[conn.get()] = weak_from_this();
    record();
}

// Once the group spans two files, every file records its changes.
void Transaction::Group::record() {
    if (!undoLogEnabled()) return;
    int files = 0;
    for (const auto& m : members) files += isFile(*m.conn) ? 1 : 0;
    // A single file is made atomic by its own transaction. Files in memory or opened read-only do
    // not count.
    if (files < 2) return;
    for (auto& m : members) {
        if (!isFile(*m.conn) || m.conn->recorder) continue;
        // A file that joined alone and was written before the second one came gets a recorder that
        // has missed those changes, so it is marked incomplete; one not yet written gets a
        // complete record.
        m.conn->recorder = std::make_unique<UndoRecorder>(m.conn->db());
        // Changes made before recording began cannot be undone.
        if (sqlite3_total_changes64(m.conn->db()) != m.changesAtBegin) m.conn->recorder->markIncomplete();
    }
}

void Transaction::Group::leave() {
    for (auto& m : members) {
        m.conn->recorder.reset();
        auto it = groupOf().find(m.conn.get());
        // The entry is removed only if it still names this group, because merging two groups
        // points a connection at another one.
        if (it != groupOf().end() && it->second.lock().get() == this) groupOf().erase(it);
    }
}

void Transaction::Group::rollback() {
    // The recorders go first, so that the rollback below is not itself recorded. Clearing the
    // members at the end makes a second call do nothing.
    for (auto it = members.rbegin(); it != members.rend(); ++it) it->conn->recorder.reset();
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->scope) it->scope->rollback();
    leave();
    members.clear();
}

void Transaction::Group::commit() {
    // Checked for all files before the first one commits, so a scope left open somewhere stops the
    // commit with nothing yet written.
    for (auto& m : members) {
        if (m.scope->open() && m.conn->txDepth != 1)
            throw DbError(K::State, msg::inUse(m.conn->file()), "transaction scopes closed out of order");
    }
    // The files in commit order: one whose record is incomplete goes last, so
    // that a failure before it leaves nothing of it to undo. Files the group
    // did not write need no undo row and commit first (their commit only
    // ends the transaction); a group that wrote one file commits it alone.
    std::vector<Member*> files, others, idle;
    for (auto& m : members) {
        if (!isFile(*m.conn) || !m.conn->recorder)
            others.push_back(&m);
        else
            (m.untouched() ? idle : files).push_back(&m);
    }
    std::stable_partition(files.begin(), files.end(), [](Member* m) { return m->conn->recorder->complete(); });

    struct Written {
        std::int64_t seq = 0;
        std::string blob;
        bool hasBlob = false;
    };
    std::vector<Written> written(files.size());
    std::uint64_t tx = 0;
    // With fewer than two written files no undo row is needed, and tx stays 0, which further down
    // means that there is nothing to compensate.
    if (files.size() >= 2) {
        tx = randomTxId();
        // All sequence numbers are drawn first, since the text stored in one file names the
        // numbers of all the others.
        for (std::size_t i = 0; i < files.size(); ++i) written[i].seq = nextUndoSeq(*files[i]->conn);
        bool named = true;
        std::vector<std::string> texts(files.size());
        for (std::size_t i = 0; i < files.size() && named; ++i) {
            for (std::size_t j = 0; j < files.size(); ++j) {
                Connection& from = *files[i]->conn;
                const std::string& target = files[j]->conn->canonical();
                auto known = from.relativeNames.find(target);
                if (known == from.relativeNames.end()) {
                    if (from.relativeNames.size() > 64) from.relativeNames.clear();
                    // The result is remembered even when no relative name exists, so the answer is
                    // worked out once for a pair of files. The table is emptied when it has grown
                    // past 64 entries.
                    known = from.relativeNames.emplace(target, relativeTableName(from.canonical(), target)).first;
                }
                const std::optional<std::string>& name = known->second;
                if (!name) {
                    named = false;  // files far apart: committed one by one
                    break;
                }
                // Each written file gets the full list, itself included, one line with number and
                // relative name per file. With the numbers 7 and 3 for a.db and b.db in one
                // folder, both store "7 a.db" and "3 b.db".
                texts[i] += (texts[i].empty() ? "" : "\n") + std::to_string(written[j].seq) + " " + *name;
            }
        }
        if (named) {
            for (std::size_t i = 0; i < files.size(); ++i) {
                Connection& c = *files[i]->conn;
                if (c.recorder->complete()) {
                    written[i].blob = c.recorder->encode();
                    written[i].hasBlob = true;
                }
                // The record is encoded and closed before the undo row is written, so that the row
                // is not recorded as a change. The row goes into the file's still open transaction
                // and is committed together with the changes it can undo.
                c.recorder.reset();
                writeUndoRow(c, written[i].seq, tx, texts[i], written[i].hasBlob ? &written[i].blob : nullptr);
            }
        } else {
            tx = 0;
        }
    }
    for (auto& m : members) m.conn->recorder.reset();

    // Nothing that was written has been committed yet, so a failure here needs only the ordinary
    // rollback.
    for (Member* m : idle) {
        try {
            m->scope->commit();
        } catch (const DbError&) {
            rollback();
            throw;
        }
    }
    // The checkpoint that a file's commit sets off runs beside the next
    // commits; all are done before the bookkeeping that follows them.
    GroupCheckpoints held;
    if (files.size() >= 2)
        for (Member* m : files) held.hold(*m->conn);
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            files[i]->scope->commit();
            held.committed(*files[i]->conn);
        } catch (const DbError&) {
            // The background checkpoints must end before the files already committed are written
            // to again.
            held.finish();
            if (tx) {
                // Those before it committed: they go back to before the group.
                for (std::size_t j = i; j-- > 0;) {
                    // Taken in reverse commit order. The file that failed has been rolled back by
                    // its own scope and those after it by rollback() below, so only the files
                    // before it need their inverse changes. If one has no blob or cannot be
                    // compensated now, it is marked for recovery later.
                    Connection& c = *files[j]->conn;
                    noteGroupCommitted(c, written[j].seq, tx, static_cast<int>(files.size()));
                    if (!written[j].hasBlob || !compensate(c, written[j].seq, written[j].blob))
                        c.undo->recoverPending = true;
                }
            }
            rollback();
            throw;
        }
    }
    held.finish();
    if (tx) {
        for (std::size_t i = 0; i < files.size(); ++i)
            noteGroupCommitted(*files[i]->conn, written[i].seq, tx, static_cast<int>(files.size()));
    }
    // Tables in memory, read-only files and files without a recorder, such as the only file of a
    // group, are committed here.
    for (Member* m : others) m->scope->commit();
    leave();
    members.clear();
}

void Transaction::Group::commitAndContinue() {
    // Copied first because commit() empties the member list. If the commit throws, no new
    // transaction is begun. Between commit and the new beginning the files are unlocked for a
    // moment, so other programs may write.
    std::vector<std::shared_ptr<Connection>> conns;
    for (auto& m : members) conns.push_back(m.conn);
    commit();
    for (auto& c : conns) add(c);
}

// The part of a joined Transaction that is its own: a savepoint on one connection, which can be
// undone without ending the group.
struct Transaction::Entry {
    std::shared_ptr<Connection> conn;
    std::unique_ptr<WriteScope> scope;
};

Transaction::Transaction(Table& table) : Transaction({&table}) {}

Transaction::Transaction(std::initializer_list<Table*> tables) {
    try {
        std::vector<std::shared_ptr<Connection>> conns;
        for (Table* t : tables) {
            auto& conn = t->impl().conn;
            // Two cursors on the same table share a connection, which must get only one scope.
            if (std::find(conns.begin(), conns.end(), conn) == conns.end()) conns.push_back(conn);
        }
        // A scope over a file that is already in a transaction joins that
        // transaction's group; groups it brings together become one.
        for (auto& conn : conns) {
            if (conn->txDepth == 0) continue;
            auto it = groupOf().find(conn.get());
            std::shared_ptr<Group> g = it == groupOf().end() ? nullptr : it->second.lock();
            if (!g) continue;
            if (!group_) {
                group_ = g;
            } else if (g != group_) {
                // The members move to the surviving group and their map entries with them, before
                // the old list is cleared; the old group then has nothing left to commit or roll
                // back. The merged group may now span two files, so recording is looked at again.
                for (auto& m : g->members) {
                    groupOf()[m.conn.get()] = group_;
                    group_->members.push_back(std::move(m));
                }
                g->members.clear();
                group_->record();
            }
        }
        top_ = !group_;
        if (top_) group_ = std::make_shared<Group>();
        for (auto& conn : conns) {
            // For an outer Transaction on A and an inner one on A and B, B joins the outer group
            // with a transaction of its own, and then both files get a savepoint for the inner
            // one. A top-level Transaction needs no savepoints, as its group's scopes are its own.
            if (conn->txDepth == 0 || top_) {
                group_->add(conn);
                if (top_) continue;
            }
            auto e = std::make_shared<Entry>();
            e->conn = conn;
            e->scope = std::make_unique<WriteScope>(*conn);
            entries_.push_back(std::move(e));
        }
    } catch (...) {
        // The object's destructor does not run when its constructor throws, so the scopes opened
        // so far are undone here.
        rollback();
        throw;
    }
    active_ = true;
}

Transaction::~Transaction() {
    try {
        rollback();
    } catch (...) {
    }
}

// Only the top-level Transaction makes changes durable. A joined one just releases its savepoints,
// and its changes share the fate of the outer Transaction.
void Transaction::commit() {
    if (top_) {
        if (group_) group_->commit();
    } else {
        for (auto& e : entries_) e->scope->commit();
    }
    active_ = false;
}

void Transaction::rollback() {
    // A joined Transaction undoes its own savepoints and leaves the group running. After a commit
    // the scopes are closed and the calls do nothing, so the destructor can always call this.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) (*it)->scope->rollback();
    if (top_ && group_) group_->rollback();
    active_ = false;
}

void Transaction::commitAndContinue() {
    // In a joined Transaction this does nothing, since committing would end a transaction that
    // belongs to the outer one.
    if (top_ && group_) group_->commitAndContinue();
}

// ------------------------------------------------------------ free functions

IndexDef primaryIndex(std::string name, std::string_view fields) {
    IndexDef d;
    d.name = std::move(name);
    d.fields = splitFieldList(fields);
    d.primary = true;
    d.caseInsensitive = false;
    return d;
}

IndexDef secondaryIndex(std::string name, std::string_view fields, bool caseInsensitive) {
    IndexDef d;
    d.name = std::move(name);
    d.fields = splitFieldList(fields);
    d.caseInsensitive = caseInsensitive;
    return d;
}

// Follows symbolic links and asks only for a regular file; whether it holds a table is not
// examined.
bool tableExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void createTable(const std::string& path, const TableDef& def) {
    Schema::build(def, path);  // definition errors before anything is written
    configureSqliteOnce();
    const std::string dir = parentOf(path);
    if (!isDir(dir)) throw DbError(K::NotFound, msg::cannotCreate(path), "the folder " + dir + " does not exist");
    struct stat st {};
    // lstat also sees a symbolic link that leads nowhere, so such a name counts as taken.
    if (::lstat(path.c_str(), &st) == 0) throw DbError(K::Exists, msg::exists(path));

    // Built under a temporary name and linked into place when complete.
    std::string tmp = path + ".tmp-XXXXXX";
    // The temporary file lies in the target's folder, because a hard link or rename works only
    // within one file system.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) throw DbError(K::Io, msg::cannotCreate(path), kavro::fs::SystemErrorText(errno));
    ::close(fd);
    auto cleanup = [&tmp]() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((tmp + suffix).c_str());
    };
    sqlite3* db = nullptr;
    try {
        int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) throwSqlite(db, rc, path);
        configureConnection(db, 2000);
        rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throwSqlite(db, rc, path);
        Connection::buildTable(db, def, path);
        // Closing the last connection moves the WAL's contents into the main file, so the one file
        // that is linked below is complete. The close result is checked for that reason.
        rc = sqlite3_close(db);
        db = nullptr;
        if (rc != SQLITE_OK) throw DbError(K::Io, msg::cannotCreate(path), sqlite3_errstr(rc));
        // The contents are synced before the final name exists, so a power loss cannot leave that
        // name on a half-written table.
        fsyncPath(tmp, false);
    } catch (...) {
        if (db) sqlite3_close_v2(db);
        cleanup();
        throw;
    }
    // link() fails if the name exists, so a table that another program created since the check
    // above is not overwritten. On success the file has two names, and cleanup() removes the
    // temporary one.
    if (::link(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        if (e == EEXIST) {
            cleanup();
            throw DbError(K::Exists, msg::exists(path));
        }
        // A file system without hard links: rename (the check above stands
        // in for the no-replace guarantee).
        if (::lstat(path.c_str(), &st) == 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
            const std::string why = kavro::fs::SystemErrorText(errno);
            cleanup();
            throw DbError(K::Io, msg::cannotCreate(path), why);
        }
    }
    cleanup();
    // Makes the new name itself durable, which syncing the file does not do.
    fsyncPath(dir, true);
}

// A missing file is no error: the checks are skipped and the deletions below ignore names that do
// not exist.
void deleteTable(const std::string& path) {
    if (Connection::findOpen(path))
        throw DbError(K::Locked, msg::inUse(path), "the table is open in this program");
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        bool sqliteFile = true;
        try {
            checkTableFile(path);
        } catch (const DbError&) {
            sqliteFile = false;  // a damaged file goes all the same
        }
        if (sqliteFile) {
            // Another process holding the file keeps a lock that refuses this.
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
            if (rc == SQLITE_OK) {
                harden(db);
                sqlite3_busy_timeout(db, 200);
                // In WAL mode BEGIN EXCLUSIVE alone would still tolerate readers. With the
                // exclusive locking mode set before the first access, any other connection to the
                // file makes it fail as busy, after waiting up to 200 milliseconds.
                rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            const int base = rc & 0xff;
            const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close_v2(db);
            // Only a lock held elsewhere stops the deletion. Other errors, as from a file SQLite
            // cannot read, do not, because such a file is to be removed too.
            if (base == SQLITE_BUSY || base == SQLITE_LOCKED) throw DbError(K::Locked, msg::locked(path), why);
        }
    }
    // The side files go as well, so that a table created later under this name does not meet a WAL
    // or journal left by the old one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string p = path + suffix;
        if (::unlink(p.c_str()) != 0 && errno != ENOENT)
            throw DbError(K::Io, msg::cannotDelete(path), p + ": " + kavro::fs::SystemErrorText(errno));
    }
}

std::string checkIntegrity(const std::string& path) {
    auto conn = Connection::acquire(path, OpenMode::ReadOnly, OpenOptions{});
    // SQLite answers with the single row "ok" for an intact file and otherwise with one row per
    // problem, joined here by line breaks. A caller therefore compares with "ok", not with an
    // empty text.
    sqlite3_stmt* s = conn->prepare("PRAGMA integrity_check");
    StmtReset guard(s);
    std::string out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!out.empty()) out += '\n';
        const unsigned char* t = sqlite3_column_text(s, 0);
        if (t) out += reinterpret_cast<const char*>(t);
    }
    if (rc != SQLITE_DONE) conn->fail(rc);
    return out;
}

}  // namespace kavro::db
