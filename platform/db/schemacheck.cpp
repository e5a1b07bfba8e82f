#include "platform/db/schemacheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/sqltoken.h"
#include "platform/fs/fs.h"

namespace kavro::db {

namespace {

using K = DbError::Kind;

[[noreturn]] void refuse(const std::string& file, const std::string& why) {
    throw DbError(K::Damaged, msg::foreignObjects(file), why);
}

// SQL text as a sequence of tokens that two equivalent texts share: blanks,
// comments, the case of names and keywords and the quoting of names aside.
using Shape = std::vector<std::pair<int, std::string>>;

Shape shapeOf(std::string_view sql) {
    Shape out;
    SqlLexer lex(sql);
    for (SqlToken t = lex.next(); t.kind != SqlToken::Kind::End; t = lex.next()) {
        if (t.kind == SqlToken::Kind::Bad) return {{-1, {}}};
        if (t.isName())
            out.emplace_back(0, lowerAscii(t.text));
        else
            out.emplace_back(static_cast<int>(t.kind) + 1, std::move(t.text));
    }
    return out;
}

// The same text has the same shape: the file as this program wrote it needs no lexing.
bool sameSql(std::string_view stored, std::string_view expected) {
    return stored == expected || shapeOf(stored) == shapeOf(expected);
}

// The fixed tables, as SQLite stores what the layer (or SQLite itself) makes.
const char* fixedTableSql(const std::string& name) {
    if (name == "kavro_info") return "CREATE TABLE kavro_info (key TEXT PRIMARY KEY, value TEXT NOT NULL)";
    if (name == "kavro_fields")
        return "CREATE TABLE kavro_fields (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL,"
               " size INTEGER NOT NULL, required INTEGER NOT NULL)";
    if (name == "kavro_indexes")
        return "CREATE TABLE kavro_indexes (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL,"
               " is_primary INTEGER NOT NULL, no_case INTEGER NOT NULL)";
    if (name == "sqlite_sequence") return "CREATE TABLE sqlite_sequence(name,seq)";
    if (name == "sqlite_stat1") return "CREATE TABLE sqlite_stat1(tbl,idx,stat)";
    if (name == "sqlite_stat4") return "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)";
    return nullptr;
}

// The undo table's columns are another part's; it is accepted as a plain
// table: no expressions (nothing in parentheses within the column list), no
// generated columns, checks or references.
bool plainTable(std::string_view sql, const std::string& name) {
    SqlLexer lex(sql);
    SqlToken t = lex.next();
    if (!t.isWord("create")) return false;
    t = lex.next();
    if (!t.isWord("table")) return false;
    t = lex.next();
    if (!t.isName() || lowerAscii(t.text) != name) return false;
    if (!lex.next().isPunct("(")) return false;
    int depth = 1;
    for (t = lex.next(); t.kind != SqlToken::Kind::End; t = lex.next()) {
        if (t.kind == SqlToken::Kind::Bad || t.isPunct("(")) return false;
        if (t.isWord("generated") || t.isWord("as") || t.isWord("check") || t.isWord("references")) return false;
        if (t.isPunct(")") && --depth == 0) break;
    }
    if (depth != 0) return false;
    t = lex.next();
    return t.kind == SqlToken::Kind::End;
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

std::string text(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

// Generated columns, which the table's column list leaves out.
bool hasHiddenColumns(sqlite3* db, const std::string& schemaName, const char* table, const std::string& file) {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_table_xinfo(?, ?) WHERE hidden <> 0", -1, &st.s,
                                nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st.s, 1, table, -1, SQLITE_STATIC);
        sqlite3_bind_text(st.s, 2, schemaName.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st.s);
    }
    if (rc != SQLITE_ROW) throwSqlite(db, rc, file);
    return sqlite3_column_int(st.s, 0) != 0;
}

}  // namespace

void harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
}

namespace {

// One row of a database's sqlite_master.
struct MasterRow {
    std::string type, name, table, sql, rawName;
    bool hasSql = false;
};

// Reads the rows of `schemaName`.sqlite_master. Returns SQLite's result code
// where they could not be read.
int readMaster(sqlite3* db, const std::string& schemaName, std::vector<MasterRow>& rows) {
    Stmt st;
    const std::string sql = "SELECT type, name, tbl_name, sql FROM " + quoteIdentifier(schemaName) + ".sqlite_master";
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        MasterRow r;
        r.type = text(st.s, 0);
        r.rawName = text(st.s, 1);
        r.name = lowerAscii(r.rawName);
        r.table = lowerAscii(text(st.s, 2));
        r.hasSql = sqlite3_column_type(st.s, 3) != SQLITE_NULL;
        r.sql = text(st.s, 3);
        rows.push_back(std::move(r));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
}

// The check of checkSchemaObjects on rows already read; the data table's
// generated columns are looked for only with `hiddenColumns`.
void checkRows(sqlite3* db, const std::string& schemaName, const std::vector<MasterRow>& rows, const Schema* schema,
               const std::string& file, bool hiddenColumns) {
    for (const MasterRow& r : rows) {
        const std::string& type = r.type;
        const std::string& name = r.name;
        const std::string& table = r.table;
        const bool hasSql = r.hasSql;
        const std::string& objSql = r.sql;
        const std::string what = type + " '" + r.rawName + "'";
        if (type == "table") {
            if (name == "data") {
                bool ok;
                if (schema) {
                    ok = sameSql(objSql, schema->createTableSql("data"));
                } else {
                    const Shape shape = shapeOf(objSql);
                    ok = shape.size() > 2 && shape[1] == Shape::value_type(0, "table");
                }
                if (!ok || (hiddenColumns && hasHiddenColumns(db, schemaName, "data", file)))
                    refuse(file, "the data table is not built from its field definitions");
            } else if (name == "kavro_undo") {
                if (!plainTable(objSql, name)) refuse(file, "the undo table is not a plain table");
            } else if (const char* fixed = fixedTableSql(name)) {
                if (!sameSql(objSql, fixed)) refuse(file, "the table '" + name + "' is not built as this program builds it");
            } else {
                refuse(file, "a foreign table '" + r.rawName + "'");
            }
        } else if (type == "index") {
            if (!hasSql) {
                // A UNIQUE or PRIMARY KEY constraint's own index.
                if (name.rfind("sqlite_autoindex_", 0) != 0 ||
                    !(table == "kavro_info" || table == "kavro_undo" || table == "data"))
                    refuse(file, "a foreign " + what);
                continue;
            }
            if (table != "data") refuse(file, "a foreign " + what);
            bool ok = false;
            if (schema) {
                for (const IndexInfo& ix : schema->indexes) {
                    if (!ix.sqlName.empty() && lowerAscii(ix.sqlName) == name) {
                        ok = sameSql(objSql, schema->createIndexSql(ix));
                        break;
                    }
                }
            } else {
                ok = name.rfind("ix_", 0) == 0;
            }
            if (!ok) refuse(file, "the " + what + " is not built from the index definitions");
        } else {
            refuse(file, "a " + what);  // trigger, view
        }
    }
}

}  // namespace

void checkSchemaObjects(sqlite3* db, const std::string& schemaName, const Schema* schema, const std::string& file) {
    std::vector<MasterRow> rows;
    if (const int rc = readMaster(db, schemaName, rows); rc != SQLITE_OK) throwSqlite(db, rc, file);
    checkRows(db, schemaName, rows, schema, file, true);
}

namespace {

bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

std::string fileUri(const std::string& path) {
    std::string u = path.front() == '/' ? "file://" : "file:";
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            u += '%';
            u += hex[c >> 4];
            u += hex[c & 15];
        } else {
            u += static_cast<char>(c);
        }
    }
    return u + "?immutable=1";
}

// The definitions loaded and checked on `db`, sqlite_master read once: the
// first read (it gives the reason a file cannot be read, such as a hot
// journal in a read-only connection), the program's own tables present, the
// kinds and names of the objects before the definitions are read (they are
// read only from tables), then every object against the definitions. Returns
// SQLite's result code where the file could not be read.
int checkAndLoad(sqlite3* db, const std::string& file, std::shared_ptr<Schema>& schema) {
    std::vector<MasterRow> rows;
    if (const int rc = readMaster(db, "main", rows); rc != SQLITE_OK) return rc;
    int ours = 0;
    for (const MasterRow& r : rows)
        if (r.type == "table" && (r.rawName == "data" || r.rawName == "kavro_info" || r.rawName == "kavro_fields" ||
                                  r.rawName == "kavro_indexes"))
            ++ours;
    if (ours != 4) throw DbError(K::Damaged, msg::cannotOpen(file), "the file holds no table of this program");
    checkRows(db, "main", rows, nullptr, file, true);
    try {
        schema = Schema::load(db, file);
    } catch (const DbError& e) {
        if (e.kind() == K::Damaged) throw DbError(K::Damaged, msg::cannotOpen(file), e.details());
        throw;
    }
    checkRows(db, "main", rows, schema.get(), file, false);
    return SQLITE_OK;
}

// Opens `name` read-only, loads the definitions and checks the objects.
// Returns SQLite's result code where the file could not be read.
int inspectOn(const std::string& name, int flags, const std::string& file, int busyTimeoutMs) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    struct Closer {
        sqlite3*& db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    if (rc != SQLITE_OK) return rc;
    configureConnection(db, busyTimeoutMs);
    std::shared_ptr<Schema> schema;
    return checkAndLoad(db, file, schema);
}

[[noreturn]] void unreadable(int rc, const std::string& path) {
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        throw DbError(K::Damaged, msg::cannotOpen(path), sqlite3_errstr(rc));
    throwSqlite(nullptr, rc, path);
}

// A hot journal is rolled back only by a connection that may write: that is
// done on a private copy of the file and its journal.
void inspectRecoveredCopy(const std::string& path, int busyTimeoutMs) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavro-check-XXXXXX";
    if (!::mkdtemp(dir.data())) throw DbError(K::Io, msg::cannotOpen(path), kavro::fs::SystemErrorText(errno));
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{dir};
    const std::string copy = dir + "/t.db";
    std::error_code ec;
    std::filesystem::copy_file(path, copy, ec);
    if (!ec) std::filesystem::copy_file(path + "-journal", copy + "-journal", ec);
    if (ec) throw DbError(K::Io, msg::cannotOpen(path), ec.message());
    const int rc = inspectOn(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, path, busyTimeoutMs);
    if (rc != SQLITE_OK) unreadable(rc, path);
}

}  // namespace

bool hasJournalBeside(const std::string& path) { return exists(path + "-wal") || exists(path + "-journal"); }

std::shared_ptr<Schema> checkOpenedTableFile(sqlite3* db, const std::string& path) {
    std::shared_ptr<Schema> schema;
    if (const int rc = checkAndLoad(db, path, schema); rc != SQLITE_OK) unreadable(rc, path);
    return schema;
}

void inspectTableFile(const std::string& path, int busyTimeoutMs) {
    // Without a -wal or -journal file the file alone is the table: read as
    // immutable, SQLite makes no -wal or -shm beside it.
    // A writer that began meanwhile leaves its journal or WAL: then the file
    // is read again in the ordinary way.
    auto besideFiles = [&path] { return hasJournalBeside(path); };
    int rc = SQLITE_CANTOPEN;
    if (!besideFiles())
        rc = inspectOn(fileUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, path,
                       busyTimeoutMs);
    if (rc != SQLITE_OK && besideFiles())
        rc = inspectOn(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, path, busyTimeoutMs);
    if (rc == SQLITE_READONLY_ROLLBACK) {
        inspectRecoveredCopy(path, busyTimeoutMs);
        return;
    }
    if (rc != SQLITE_OK) unreadable(rc, path);
}

}  // namespace kavro::db
