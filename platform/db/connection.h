#pragma once
// Internal to platform/db: one SQLite connection per table file and process,
// shared by every cursor on the file; its statement cache; error mapping.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/table.h"
#include "platform/db/undo.h"
#include "platform/db/value.h"

namespace kavro::db {

class Schema;

// Version of the collation "kavro_nocase". Raise it when the case folding of
// kavro::text changes: tables built with another version are reindexed when
// they are next opened for writing.
inline constexpr int kNoCaseVersion = 1;

// Texts shown to the user.
namespace msg {
std::string cannotOpen(const std::string& file);
std::string cannotCreate(const std::string& file);
std::string cannotDelete(const std::string& file);
std::string exists(const std::string& file);
std::string locked(const std::string& file);
std::string inUse(const std::string& file);
std::string readOnly();
std::string keyViolation(const std::string& file);
std::string required(const std::string& field);
std::string range(const std::string& field);
std::string conversion(const std::string& field);
std::string noField(const std::string& field, const std::string& file);
std::string noIndex(const std::string& index, const std::string& file);
std::string notEditing();
std::string noCurrentRow();
std::string badDefinition(const std::string& file);
std::string ioError(const std::string& file);
std::string diskFull(const std::string& file);
std::string damaged(const std::string& file);
std::string sqlError();
std::string sqlRefused();
std::string foreignObjects(const std::string& file);
}  // namespace msg

// Limits statements prepared or run while userSql->active to reading and
// writing rows of data tables with a set of computing functions (no
// structure, ATTACH, PRAGMA, transactions, other tables or functions that
// reach outside). Installed once per connection: installing expires prepared
// statements.
struct UserSql {
    bool active = false;  // a statement of local SQL is being prepared or run
    bool denied = false;  // the authorizer refused something of it
};
void installAuthorizer(sqlite3* db, UserSql* userSql);

// Throws the DbError that suits SQLite's result code `rc` on `db`.
[[noreturn]] void throwSqlite(sqlite3* db, int rc, const std::string& file,
                              const std::string& what = {});

// Resets a statement (and clears its bindings) when the scope ends.
class StmtReset {
public:
    explicit StmtReset(sqlite3_stmt* s) : s_(s) {}
    ~StmtReset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtReset(const StmtReset&) = delete;
    StmtReset& operator=(const StmtReset&) = delete;

private:
    sqlite3_stmt* s_;
};

// Binds a Value to parameter i (1-based). Text and blob bytes are not copied:
// the Value must live until the statement is reset.
int bindValue(sqlite3_stmt* s, int i, const Value& v);
// Reads result column i.
Value columnValue(sqlite3_stmt* s, int i);

class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (or returns the already open) connection of the file at `path`.
    static std::shared_ptr<Connection> acquire(const std::string& path, OpenMode mode,
                                               const OpenOptions& options);
    // A new memory database holding a table built from `def`.
    static std::shared_ptr<Connection> createMemory(const TableDef& def);
    // The open connection of this file in the process, if any.
    static std::shared_ptr<Connection> findOpen(const std::string& path);
    // Builds the table in a fresh (empty) database.
    static void buildTable(sqlite3* db, const TableDef& def, const std::string& file);

    sqlite3* db() const { return db_; }
    const std::string& file() const { return file_; }  // path as given, for messages
    const std::string& canonical() const { return canonical_; }
    bool isMemory() const { return canonical_.empty(); }
    bool exclusive() const { return exclusive_; }
    bool handleReadOnly() const { return handleReadOnly_; }

    const std::shared_ptr<const Schema>& schema() const { return schema_; }
    void reloadSchema();

    // Bumped by every change made through the connection (or, for a file, by
    // another connection of this process): cursors compare it with the value
    // they saw to know that their rows and counts may be stale.
    std::uint64_t generation() const { return generation_; }
    void bump() { ++generation_; }

    int cursors = 0;      // open cursors
    int txDepth = 0;      // nesting of open Transaction scopes
    UserSql userSql;  // while a statement from Query is prepared or run
    std::unique_ptr<UndoRecorder> recorder;  // while in a group commit that keeps the undo log
    std::unique_ptr<UndoFile> undo;          // the file's undo log rows
    bool bulkCache = false;                   // the page cache is at its larger size
    // Names of other files as this file's undo rows give them, by canonical path.
    std::unordered_map<std::string, std::optional<std::string>> relativeNames;

    // A cached prepared statement for `sql`; throws on error.
    sqlite3_stmt* prepare(const std::string& sql);
    // Statements found by a short key that stands for their SQL text, so
    // that frequent ones need no text built: nullptr when not yet known.
    sqlite3_stmt* findShaped(const std::string& key) const {
        auto it = shaped_.find(key);
        return it == shaped_.end() ? nullptr : it->second;
    }
    void rememberShaped(const std::string& key, sqlite3_stmt* s) { shaped_.emplace(key, s); }
    void finalizeCache();
    // Runs statements without results; throws on error.
    void exec(const char* sql);
    // Runs one statement without results through the statement cache (for
    // those run over and over, such as BEGIN and COMMIT). step() returns
    // SQLite's result code (SQLITE_OK when done) and, on an error, its
    // message in `why`; run() throws instead.
    int step(const std::string& sql, std::string* why = nullptr);
    void run(const std::string& sql);
    [[noreturn]] void fail(int rc, const std::string& what = {}) const;

private:
    Connection() = default;
    sqlite3* db_ = nullptr;
    std::string file_;
    std::string canonical_;
    bool exclusive_ = false;
    bool handleReadOnly_ = false;
    std::shared_ptr<const Schema> schema_;
    std::uint64_t generation_ = 1;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    std::unordered_map<std::string, sqlite3_stmt*> shaped_;  // into cache_
};

// Checks that `path` holds an SQLite database before SQLite touches it
// (so that a foreign file is never rewritten). Throws DbError.
void checkTableFile(const std::string& path);

// SQLite's count of the memory it holds takes a global mutex on every
// allocation; the layer does not read it. Turned off before SQLite's first
// use (later calls change nothing).
void configureSqliteOnce();

// Configures a connection that the layer opened on a table file.
void configureConnection(sqlite3* db, int busyTimeoutMs);

}  // namespace kavro::db
