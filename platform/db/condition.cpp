/*
 * Runs a condition typed as SQL text against one table file and returns the matching row ids or
 * whole rows. Each query opens its own read-only connection, which sets limits, an authorizer and
 * a step counter before the condition is compiled. The callers then prepare once, step to the end
 * and let the destructor release the statement and the connection. Failures leave as DbError, with
 * a message for the user and the technical reason beside it.
 */
#include "platform/db/condition.h"

#include <cctype>
#include <cstring>

#include "platform/db/collation.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace kavro::db {

using K = DbError::Kind;

namespace {

const char* const kRefused = "Warunek może tylko odczytywać pola tej tabeli; nie został wykonany.";
const char* const kOneStatement = "Warunek musi być jednym wyrażeniem (bez średnika); nie został wykonany.";
const char* const kInvalid = "Nieprawidłowy warunek wyboru.";
const char* const kTooMuch = "Warunek wymaga zbyt wielu obliczeń; został przerwany.";

// Functions that reach outside the table even where SQLite was built with them.
bool forbiddenFunction(const char* name) {
    if (!name) return true;
    static const char* const names[] = {"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer",
                                        "sqlite_offset"};
    // SQLite ignores letter case in function names, so the comparison has to as well.
    const std::string low = lowerAscii(name);
    for (const char* n : names) {
        if (low == n) return true;
    }
    return false;
}

// SQLite calls this while it compiles a statement. For a read a3 is the table and a4 the column;
// for a function a4 is its name. Actions not listed are denied, so a new kind of access has to be
// allowed here explicitly.
int authorize(void*, int action, const char* a3, const char* a4, const char* dbName, const char*) {
    switch (action) {
    case SQLITE_SELECT: return SQLITE_OK;
    case SQLITE_READ:
        // Subqueries' tables may come without their database's name; no
        // other database holds a "data" (nothing can be attached or made).
        return a3 && std::strcmp(a3, "data") == 0 && (!dbName || std::strcmp(dbName, "main") == 0) ? SQLITE_OK
                                                                                                   : SQLITE_DENY;
    case SQLITE_FUNCTION: return forbiddenFunction(a4) ? SQLITE_DENY : SQLITE_OK;
    default: return SQLITE_DENY;  // writes, structure, ATTACH, PRAGMA, transactions, recursion
    }
}

class ReadOnlyConnection {
public:
    ReadOnlyConnection(const std::string& path, const ConditionLimits& limits) : path_(path), limits_(limits) {
        configureSqliteOnce();
        checkTableFile(path);
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and must be
            // closed; without one, the text comes from the code alone.
            const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw DbError(K::Io, msg::cannotOpen(path), why);
        }
        try {
            setUp();
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the handle is
            // closed here.
            sqlite3_close_v2(db_);
            throw;
        }
    }
    ~ReadOnlyConnection() {
        if (stmt_) sqlite3_finalize(stmt_);
        sqlite3_close_v2(db_);
    }
    // A copy would close the same handle twice, and the progress handler keeps the address of this
    // object.
    ReadOnlyConnection(const ReadOnlyConnection&) = delete;
    ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;

private:
    void setUp() {
        configureConnection(db_, 2000);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
        // Strings, blobs and rows may take 16 MiB, the SQL text 64 KiB.
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, 1 << 24);
        sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
        sqlite3_limit(db_, SQLITE_LIMIT_EXPR_DEPTH, 200);
        sqlite3_limit(db_, SQLITE_LIMIT_COMPOUND_SELECT, 8);
        // Has to run before the authorizer is set, which would deny its reading of sqlite_master.
        checkOurs();
        sqlite3_set_authorizer(db_, authorize, nullptr);
        // Calls onProgress about once per 1000 steps of SQLite's virtual machine.
        sqlite3_progress_handler(db_, 1000, &ReadOnlyConnection::onProgress, this);
    }

public:
    // Prepares the SELECT of `what` with the condition and binds `params`.
    sqlite3_stmt* prepare(const std::string& what, std::string_view condition, const std::vector<Value>& params) {
        std::string sql = "SELECT " + what + " FROM main.data";
        // An empty condition, or one of white space alone, adds no WHERE and so selects all rows.
        bool blank = true;
        for (char c : condition) {
            if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
        }
        if (condition.find('\0') != std::string_view::npos)
            throw DbError(K::Sql, kInvalid, "the condition holds a NUL character");
        // The line break ends a comment that the condition may close with.
        if (!blank) sql += " WHERE (" + std::string(condition) + "\n)";
        sql += " ORDER BY rowid";
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), 0, &stmt_, &tail);
        if (rc != SQLITE_OK) {
            const std::string why = sqlite3_errmsg(db_);
            // The low byte is the primary result code; extended codes add detail above it, as in
            // 517 (SQLITE_BUSY_SNAPSHOT), whose low byte is 5 (SQLITE_BUSY).
            if ((rc & 0xff) == SQLITE_AUTH) throw DbError(K::Sql, kRefused, why);
            // A busy or locked file is no fault of the condition, so it is not reported as an
            // invalid one.
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throwSqlite(db_, rc, path_, why);
            throw DbError(K::Sql, kInvalid, why);
        }
        if (!stmt_) throw DbError(K::Sql, kInvalid, "empty statement");
        // SQLite compiles up to the end of the first statement and leaves tail at what follows;
        // anything but white space there is refused.
        for (const char* t = tail; t && *t; ++t) {
            if (!std::isspace(static_cast<unsigned char>(*t)))
                throw DbError(K::Sql, kOneStatement, "text follows the condition's statement");
        }
        if (!sqlite3_stmt_readonly(stmt_)) throw DbError(K::Sql, kRefused, "the statement would write");
        const int n = sqlite3_bind_parameter_count(stmt_);
        // SQLite counts up to the highest parameter number, so a lone ?3 needs three values.
        if (n != static_cast<int>(params.size()))
            throw DbError(K::Sql, kInvalid,
                          "the condition has " + std::to_string(n) + " parameters, " + std::to_string(params.size()) +
                              " values given");
        for (int i = 0; i < n; ++i) {
            const Value& v = params[static_cast<std::size_t>(i)];
            int brc;
            // Parameters are numbered from 1, the vector from 0. Text and blobs are copied by
            // SQLite, so params need not outlive this call.
            if (v.kind() == Value::Kind::Text)
                brc = sqlite3_bind_text(stmt_, i + 1, v.bytes().data(), static_cast<int>(v.bytes().size()),
                                        SQLITE_TRANSIENT);
            else if (v.kind() == Value::Kind::Blob)
                brc = sqlite3_bind_blob(stmt_, i + 1, v.bytes().data(), static_cast<int>(v.bytes().size()),
                                        SQLITE_TRANSIENT);
            else
                brc = bindValue(stmt_, i + 1, v);
            if (brc != SQLITE_OK) throw DbError(K::Sql, kInvalid, sqlite3_errstr(brc));
        }
        return stmt_;
    }

    // Steps the statement; false after the last row.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const std::string why = sqlite3_errmsg(db_);
        // Tested first, because a stop by onProgress arrives as an ordinary error code and would
        // end up as an invalid condition below.
        if (stopped_) throw DbError(K::Sql, kTooMuch, why);
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        // Relies on throwSqlite not returning; otherwise control would run on into the next case.
        case SQLITE_IOERR: throwSqlite(db_, rc, path_, why);
        case SQLITE_AUTH: throw DbError(K::Sql, kRefused, why);
        default: throw DbError(K::Sql, kInvalid, why);
        }
    }

private:
    void checkOurs() {
        sqlite3_stmt* c = nullptr;
        int rc = sqlite3_prepare_v2(db_,
                                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                    "('data', 'kavro_fields')",
                                    -1, &c, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(c);
        // Both tables must exist, so the count has to be exactly 2.
        const bool ours = rc == SQLITE_ROW && sqlite3_column_int(c, 0) == 2;
        // Read before the statement is finalized, as later calls on the connection can replace the
        // message.
        const std::string why = rc == SQLITE_ROW ? "the file holds no table of this program" : sqlite3_errmsg(db_);
        sqlite3_finalize(c);
        // A file that opens but lacks the tables, or is no database, counts as damaged; other
        // errors count as input/output trouble.
        if (!ours) throw DbError(rc == SQLITE_ROW || (rc & 0xff) == SQLITE_NOTADB ? K::Damaged : K::Io,
                                 msg::cannotOpen(path_), why);
    }

    // A result other than 0 makes SQLite abort the running statement. With maxThousandSteps at 5
    // the first five calls return 0 and the sixth stops it, after about 6000 steps. The count is
    // never reset.
    static int onProgress(void* self) {
        auto* c = static_cast<ReadOnlyConnection*>(self);
        if (++c->thousands_ <= c->limits_.maxThousandSteps) return 0;
        c->stopped_ = true;
        return 1;
    }

    std::string path_;
    ConditionLimits limits_;
    std::int64_t thousands_ = 0;
    bool stopped_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::string quoteFieldName(std::string_view name) { return quoteIdentifier(name); }

// The length limit counts bytes, not letters. The last test refuses SQLite's own names for the row
// id: a field called so would hide it, and the queries here select and sort by rowid.
bool isStorableFieldName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    const std::string low = lowerAscii(name);
    return low != "rowid" && low != "_rowid_" && low != "oid";
}

std::vector<std::int64_t> selectRowIds(const std::string& path, std::string_view condition,
                                       const std::vector<Value>& params, const ConditionLimits& limits) {
    ReadOnlyConnection c(path, limits);
    // The statement belongs to c, so s must not be finalized here or used after c is gone.
    sqlite3_stmt* s = c.prepare("rowid", condition, params);
    std::vector<std::int64_t> ids;
    while (c.step()) ids.push_back(sqlite3_column_int64(s, 0));
    return ids;
}

ConditionRows selectRows(const std::string& path, std::string_view condition, const std::vector<Value>& params,
                         std::size_t maxRows, const ConditionLimits& limits) {
    ReadOnlyConnection c(path, limits);
    sqlite3_stmt* s = c.prepare("rowid, *", condition, params);
    ConditionRows out;
    const int n = sqlite3_column_count(s);
    // Named by hand, since SQLite does not guarantee the name of a result column without AS.
    out.columns.emplace_back("rowid");
    for (int i = 1; i < n; ++i) {
        const char* name = sqlite3_column_name(s, i);
        out.columns.emplace_back(name ? name : "");
    }
    while (c.step()) {
        // Tested after a further row has been found, so truncated means that more rows exist: with
        // maxRows 2, two matches leave it unset and a third sets it.
        if (out.rows.size() >= maxRows) {
            out.truncated = true;
            break;
        }
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) row.push_back(columnValue(s, i));
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace kavro::db
