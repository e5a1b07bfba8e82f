/*
 * Opens table files as SQLite connections shared within the process and turns SQLite's failures
 * into DbError with a Polish text. Connection::acquire checks the file, looks it up by canonical
 * path in a registry of weak pointers and, on a miss, opens, configures, verifies and registers a
 * new connection, holding the registry's mutex throughout. Statements then go through prepare(),
 * whose cache owns them, and step() or run(). Errors end in throwSqlite, which relies on the
 * extended result codes that configureConnection turns on. An authorizer sits on the connection
 * and stays passive until UserSql::active is set.
 */
#include "platform/db/connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/db/collation.h"
#include "platform/db/schema.h"
#include "platform/db/schemacheck.h"
#include "platform/db/walwrites.h"
#include "platform/fs/fs.h"

namespace kavro::db {

// The base class is initialised before the members, so it copies the text before message_ takes it
// over by move. The flag sits behind a shared pointer so that copies of the exception, which
// throwing and catching may make, log the details once between them.
DbError::DbError(Kind kind, std::string message, std::string details)
    : std::runtime_error(message),
      kind_(kind),
      message_(std::move(message)),
      details_(std::move(details)),
      reported_(std::make_shared<std::atomic<bool>>(false)) {}

const std::string& DbError::message() const {
    reportOnce();
    return message_;
}

const char* DbError::what() const noexcept {
    reportOnce();
    return std::runtime_error::what();
}

// Writes the technical details to stderr the first time someone asks for the text. exchange()
// returns the old value, so of several callers just the first sees false and prints. Without
// details the flag is left untouched and nothing is printed.
void DbError::reportOnce() const noexcept {
    if (details_.empty() || reported_->exchange(true)) return;
    std::fprintf(stderr, "kavro: %s [%s]\n", message_.c_str(), details_.c_str());
}

namespace msg {
std::string cannotOpen(const std::string& f) { return "Nie można otworzyć tabeli: " + f; }
std::string cannotCreate(const std::string& f) { return "Nie można utworzyć tabeli: " + f; }
std::string cannotDelete(const std::string& f) { return "Nie można usunąć tabeli: " + f; }
std::string exists(const std::string& f) { return "Tabela już istnieje: " + f; }
std::string locked(const std::string& f) { return "Tabela jest zablokowana przez inny program: " + f; }
std::string inUse(const std::string& f) { return "Tabela jest w użyciu: " + f; }
std::string readOnly() { return "Tabela jest otwarta tylko do odczytu"; }
std::string keyViolation(const std::string& f) { return "Rekord o takim kluczu już istnieje w tabeli: " + f; }
std::string required(const std::string& field) { return "Pole " + field + " musi mieć wartość"; }
std::string range(const std::string& field) { return "Wartość poza zakresem pola " + field; }
std::string conversion(const std::string& field) { return "Nieprawidłowa wartość pola " + field; }
std::string noField(const std::string& field, const std::string& f) {
    return "Brak pola " + field + " w tabeli: " + f;
}
std::string noIndex(const std::string& index, const std::string& f) {
    return "Brak indeksu " + index + " w tabeli: " + f;
}
std::string notEditing() { return "Tabela nie jest w trybie edycji"; }
std::string noCurrentRow() { return "Brak bieżącego rekordu"; }
std::string badDefinition(const std::string& f) { return "Nieprawidłowa definicja tabeli: " + f; }
std::string ioError(const std::string& f) { return "Błąd odczytu lub zapisu tabeli: " + f; }
std::string diskFull(const std::string& f) { return "Brak miejsca na dysku dla tabeli: " + f; }
std::string damaged(const std::string& f) { return "Tabela jest uszkodzona: " + f; }
std::string sqlError() { return "Błąd zapytania SQL"; }
std::string sqlRefused() {
    return "Zapytanie może tylko odczytywać i zmieniać rekordy tabel folderu; nie zostało wykonane";
}
std::string foreignObjects(const std::string& f) {
    return "Tabela zawiera obiekty, których program nie tworzy (wyzwalacze, widoki lub obce tabele), "
           "i nie zostanie otwarta: " + f;
}
}  // namespace msg

namespace {

// Connections by canonical path. The pointers are weak, so the cursors and not the registry keep a
// connection open; an entry whose connection is gone stays until a lookup of the same path erases
// it or acquire() replaces it.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::weak_ptr<Connection>> open;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Gives one key to different spellings of a path: with a folder /t/x, both /t/x/../a and /t/a
// become /t/a. When the path cannot be resolved it is used as given.
std::string canonicalPath(const std::string& path) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf)) return buf;
    return path;
}

// Folder part of a path: "a" gives ".", "/a" gives "/", "/t/a" gives "/t".
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// First column of the first row as text. No row and a NULL both give an empty string, which
// callers cannot tell apart. The statement is finalized before an error is thrown, as nothing else
// holds it.
std::string queryText(sqlite3* db, const char* sql, const std::string& file) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) throwSqlite(db, rc, file);
    rc = sqlite3_step(s);
    std::string r;
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        if (t) r = reinterpret_cast<const char*>(t);
    } else if (rc != SQLITE_DONE) {
        sqlite3_finalize(s);
        throwSqlite(db, rc, file);
    }
    sqlite3_finalize(s);
    return r;
}

// The field that SQLite's constraint message names: "NOT NULL constraint
// failed: data.Nazwa", "CHECK constraint failed: length("Nazwa") <= 15".
std::string constrainedField(const std::string& m) {
    // A CHECK message carries the expression, so the first quoted identifier is taken as the field
    // and doubled quotes are undone: length("Nazwa") <= 15 gives Nazwa, and "a""b" gives a"b. An
    // opening quote without a closing one falls through to the next form.
    const auto q = m.find('"');
    if (q != std::string::npos) {
        std::string name;
        for (std::size_t i = q + 1; i < m.size(); ++i) {
            if (m[i] == '"') {
                if (i + 1 < m.size() && m[i + 1] == '"') {
                    name += '"';
                    ++i;
                    continue;
                }
                return name;
            }
            name += m[i];
        }
    }
    // A NOT NULL message has the form data.Nazwa without quotes; the 5 skips "data.". If neither
    // form matches, the whole message stands in for the field name.
    const auto dot = m.rfind("data.");
    if (dot != std::string::npos) return m.substr(dot + 5);
    return m;
}

// sqlite3_exec runs several statements separated by semicolons and stops at the first that fails,
// so a BEGIN that succeeded earlier in the same text is still open when this throws.
void execOn(sqlite3* db, const char* sql, const std::string& file) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throwSqlite(db, rc, file);
}

}  // namespace

namespace {

// Functions that statements of local SQL may call: SQLite's own that compute
// from their arguments, and the layer's upper() and lower(). Left out: those
// that reach files, extensions or the connection (load_extension, readfile,
// writefile, fts3_tokenizer ...), and those that only make large values.
bool allowedFunction(const char* name) {
    if (!name) return false;
    static const char* const names[] = {
        // scalar
        "abs", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull", "iif", "instr",
        "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "octet_length", "printf",
        "quote", "random", "replace", "round", "rtrim", "sign", "soundex", "substr", "substring", "trim", "typeof",
        "unhex", "unicode", "unlikely", "upper", "changes", "total_changes", "last_insert_rowid",
        // aggregate
        "avg", "count", "group_concat", "string_agg", "sum", "total",
        // date and time
        "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff",
        // mathematics
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees",
        "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt",
        "tan", "tanh", "trunc",
        // window
        "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
        "last_value", "nth_value"};
    // SQL function names ignore case while the list is in lower case, so UPPER must be folded
    // before the comparison.
    const std::string low = lowerAscii(name);
    for (const char* n : names) {
        if (low == n) return true;
    }
    return false;
}

// Statements of local SQL read and write rows of the folder's tables and
// nothing else: no structure (the layer carries out those statements
// itself), no ATTACH or DETACH, PRAGMA, transactions or savepoints, ANALYZE,
// REINDEX, no other table (the layer's own, SQLite's, virtual tables).
bool allowed(int action, const char* a3, const char* a4) {
    // What a3 and a4 mean depends on the action: for the row actions a3 is the table, for
    // SQLITE_FUNCTION a4 is the function. Actions not listed are refused, including ones that a
    // newer SQLite may add.
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_READ: return a3 && std::string_view(a3) == "data";
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE: return true;
    case SQLITE_FUNCTION: return allowedFunction(a4);
    default: return false;
    }
}

// SQLite calls this while it compiles a statement, and a denial makes the prepare fail. The
// layer's own statements pass because active is false for them. denied is only set here, not
// cleared, so whoever sets active must also reset it to tell a refusal from an ordinary SQL error.
int authorize(void* p, int action, const char* a3, const char* a4, const char*, const char*) {
    auto* user = static_cast<UserSql*>(p);
    if (!user->active) return SQLITE_OK;
    if (allowed(action, a3, a4)) return SQLITE_OK;
    user->denied = true;
    return SQLITE_DENY;
}

}  // namespace

// SQLite keeps the bare pointer, so userSql must outlive db. Connection meets this by holding it
// as a member and closing the handle in its destructor, before members are destroyed.
void installAuthorizer(sqlite3* db, UserSql* userSql) { sqlite3_set_authorizer(db, authorize, userSql); }

void throwSqlite(sqlite3* db, int rc, const std::string& file, const std::string& what) {
    // The message is copied at once, since a later call on the same connection may replace it.
    // Without a handle there is only the general text for the code.
    std::string details = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!what.empty()) details = what + ": " + details;
    using K = DbError::Kind;
    // The low byte is the primary code; the bits above it tell the variant.
    // SQLITE_CONSTRAINT_UNIQUE is 2067, that is 8 * 256 + 19, and 2067 & 0xff is 19,
    // SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: throw DbError(K::Locked, msg::locked(file), details);
    case SQLITE_READONLY: throw DbError(K::ReadOnly, msg::readOnly(), file + ": " + details);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: throw DbError(K::Damaged, msg::damaged(file), details);
    case SQLITE_FULL: throw DbError(K::Io, msg::diskFull(file), details);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: throw DbError(K::Io, msg::ioError(file), details);
    case SQLITE_CONSTRAINT: {
        // These comparisons need the full extended code. A plain SQLITE_CONSTRAINT would match
        // none of them and be reported as a value out of range.
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DbError(K::KeyViolation, msg::keyViolation(file), details);
        const std::string field = constrainedField(details);
        if (rc == SQLITE_CONSTRAINT_NOTNULL) throw DbError(K::Required, msg::required(field), details);
        throw DbError(K::Range, msg::range(field), details);
    }
    default: throw DbError(K::Sql, msg::ioError(file), details);
    }
}

int bindValue(sqlite3_stmt* s, int i, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null: return sqlite3_bind_null(s, i);
    case Value::Kind::Integer: return sqlite3_bind_int64(s, i, v.asInteger());
    case Value::Kind::Float: return sqlite3_bind_double(s, i, v.asFloat());
    case Value::Kind::Text:
        return sqlite3_bind_text(s, i, v.bytes().data(), static_cast<int>(v.bytes().size()), SQLITE_STATIC);
    case Value::Kind::Blob:
        return sqlite3_bind_blob(s, i, v.bytes().data(), static_cast<int>(v.bytes().size()), SQLITE_STATIC);
    }
    // Reached only by a kind outside the enumerators above; the caller gets an error code instead
    // of a parameter left silently unbound.
    return SQLITE_MISUSE;
}

// The type is asked for first, because SQLite leaves it undefined once a column has been converted
// by one of the other readers.
Value columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(s, i));
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, so the count belongs to the UTF-8 form.
        // Building the string from pointer and length keeps any zero bytes inside it.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return Value(std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, i))));
    }
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(s, i));
        const int n = sqlite3_column_bytes(s, i);
        // SQLite returns a null pointer for a blob of length zero; it becomes an empty blob and
        // not a Null value.
        return Value::blob(b ? std::string(b, static_cast<std::size_t>(n)) : std::string());
    }
    default: return Value();
    }
}

void checkTableFile(const std::string& path) {
    using K = DbError::Kind;
    struct stat st {};
    // lstat looks at the name itself, while the stat below follows links, so a link has to be
    // caught here.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw DbError(K::Io, msg::cannotOpen(path), "the name is a symbolic link");
    if (::stat(path.c_str(), &st) != 0) {
        // Both cases are NotFound; the folder is examined only to say in the details which of the
        // two is missing.
        struct stat dst {};
        const std::string dir = parentOf(path);
        if (::stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode))
            throw DbError(K::NotFound, msg::cannotOpen(path), "the folder " + dir + " does not exist");
        throw DbError(K::NotFound, msg::cannotOpen(path), "the file does not exist");
    }
    // Tested before open(), which could block on a named pipe.
    if (!S_ISREG(st.st_mode)) throw DbError(K::NotFound, msg::cannotOpen(path), "not a file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw DbError(K::Io, msg::cannotOpen(path), kavro::fs::SystemErrorText(errno));
    char head[16] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // The header is 15 characters and a zero byte, and the literal's own terminator supplies the
    // sixteenth byte compared. A shorter file, an empty one included, fails on the count.
    if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, "SQLite format 3", 16) != 0)
        throw DbError(K::Damaged, msg::cannotOpen(path), "not a table file");
}

// Must run before statements whose errors matter: throwSqlite tells a key violation from a missing
// value by the extended codes. The collation has to be registered before an index that uses it is
// read or rebuilt.
void configureConnection(sqlite3* db, int busyTimeoutMs) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    harden(db);
    registerCollation(db);
}

// The order matters: the undo log is closed while the handle is still usable, and the cached
// statements are finalized before the close, since sqlite3_close_v2 keeps a handle alive as long
// as it has statements. db_ is null if opening never produced a handle.
Connection::~Connection() {
    recorder.reset();
    if (db_) closeUndo(*this);
    finalizeCache();
    if (db_) sqlite3_close_v2(db_);
}

std::shared_ptr<Connection> Connection::findOpen(const std::string& path) {
    const std::string canon = canonicalPath(path);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(canon);
    if (it == r.open.end()) return nullptr;
    // lock() fails once the last owner is gone; the dead entry is dropped and the caller gets
    // nullptr, as if the file had never been open.
    auto c = it->second.lock();
    if (!c) r.open.erase(it);
    return c;
}

void configureSqliteOnce() {
    // The initialiser of a local static runs once, and threads that arrive meanwhile wait for it.
    // sqlite3_config has to come before SQLite initialises itself, hence the call at the start of
    // both functions that open connections here.
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)done;
}

std::shared_ptr<Connection> Connection::acquire(const std::string& path, OpenMode mode,
                                                const OpenOptions& options) {
    using K = DbError::Kind;
    configureSqliteOnce();
    checkTableFile(path);
    const std::string canon = canonicalPath(path);
    Registry& r = registry();
    // Held until the function returns, so two threads opening the same file cannot both miss the
    // entry and create two connections.
    std::lock_guard lock(r.mutex);
    auto it = r.open.find(canon);
    if (it != r.open.end()) {
        if (auto c = it->second.lock()) {
            // Exclusive works both ways: an exclusive holder shuts out everyone, and an exclusive
            // request fails if anyone in the process has the file open, even for reading.
            if (c->exclusive_ || mode == OpenMode::Exclusive)
                throw DbError(K::Locked, msg::inUse(path), "the table is open in this program");
            if (mode != OpenMode::ReadOnly && c->handleReadOnly_)
                throw DbError(K::ReadOnly, msg::readOnly(), path + ": the file cannot be written");
            return c;
        }
        r.open.erase(it);
    }

    // The folder must be writable too, because SQLite creates its journal, WAL and shared-memory
    // files beside the table. The handle follows this result and not the mode: a ReadOnly request
    // on a writable file still gets a writable handle, which a later request to write can share.
    const bool writable = ::access(path.c_str(), W_OK) == 0 && ::access(parentOf(path).c_str(), W_OK) == 0;
    if (!writable && mode != OpenMode::ReadOnly)
        throw DbError(K::ReadOnly, msg::readOnly(), path + ": the file cannot be written");

    // Nothing is written into the file before it has passed the checks: with
    // a journal or WAL beside it (a connection that may write would recover
    // it) it is inspected on a private connection first; without one the
    // checks run on the connection that is then kept.
    const bool inspected = hasJournalBeside(path);
    if (inspected) inspectTableFile(path, options.busyTimeoutMs);
    // The constructor is private, so std::make_shared cannot be used. From here on each throw
    // destroys c, which closes the handle.
    std::shared_ptr<Connection> c(new Connection());
    c->file_ = path;
    c->canonical_ = canon;
    c->exclusive_ = mode == OpenMode::Exclusive;
    c->handleReadOnly_ = !writable;
    // Cursors are used from one thread: SQLite's own locking is not needed.
    const int flags =
        (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &c->db_, flags, connectionVfs());
    // SQLite usually supplies a handle even when opening fails; it holds the error text and must
    // still be closed, which the destructor of c does.
    if (rc != SQLITE_OK) {
        const std::string why = c->db_ ? sqlite3_errmsg(c->db_) : sqlite3_errstr(rc);
        throw DbError(K::Io, msg::cannotOpen(path), why);
    }
    configureConnection(c->db_, options.busyTimeoutMs);
    installAuthorizer(c->db_, &c->userSql);
    if (c->exclusive_) execOn(c->db_, "PRAGMA locking_mode = EXCLUSIVE", path);
    if (!inspected) {
        c->schema_ = checkOpenedTableFile(c->db_, path);
    } else {
        try {
            c->schema_ = Schema::load(c->db_, path);
        } catch (const DbError& e) {
            // Damage found while opening is reported with the "cannot open" text, keeping kind and
            // details; other errors pass unchanged.
            if (e.kind() == K::Damaged) throw DbError(K::Damaged, msg::cannotOpen(path), e.details());
            throw;
        }
        checkSchemaObjects(c->db_, "main", c->schema_.get(), path);
    }
    if (writable && mode != OpenMode::ReadOnly) {
        // The mode is read first so that a table already in WAL mode is not asked to switch again.
        if (lowerAscii(queryText(c->db_, "PRAGMA journal_mode", path)) != "wal")
            execOn(c->db_, "PRAGMA journal_mode = WAL", path);
    }
    // Reads go through a memory map of the file (no copy per page read);
    // writes still go through the WAL. Temporary files (the journals of
    // statements and savepoints, sorts) are kept in memory.
    execOn(c->db_,
           "PRAGMA synchronous = NORMAL; PRAGMA cache_size = -16384; PRAGMA mmap_size = 1073741824; "
           "PRAGMA temp_store = MEMORY",
           path);
    if (c->exclusive_) execOn(c->db_, "BEGIN EXCLUSIVE; COMMIT", path);
    // A missing row reads as an empty string, which differs from "1" just as an older number
    // would, so such a table is reindexed as well.
    if (writable && mode != OpenMode::ReadOnly &&
        queryText(c->db_, "SELECT value FROM kavro_info WHERE key = 'nocase'", path) !=
            std::to_string(kNoCaseVersion)) {
        // The rebuilt indexes and the stored description are committed together. If either were
        // saved alone, the recorded version could disagree with the order the indexes are really
        // in.
        execOn(c->db_, "BEGIN IMMEDIATE; REINDEX kavro_nocase", path);
        try {
            c->schema_->storeMeta(c->db_, path);
            execOn(c->db_, "COMMIT", path);
        } catch (...) {
            sqlite3_exec(c->db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    // The callback reads the registry without locking because acquire() already holds the mutex;
    // calling findOpen() here would lock it a second time and deadlock.
    openUndo(*c, writable, [&r](const std::string& p) -> std::shared_ptr<Connection> {
        auto it = r.open.find(p);
        return it == r.open.end() ? nullptr : it->second.lock();
    });
    // Registered last, so a failure in the steps above leaves no entry for a connection that is
    // only partly set up.
    r.open[canon] = c;
    return c;
}

void Connection::buildTable(sqlite3* db, const TableDef& def, const std::string& file) {
    // Built before BEGIN, so an invalid definition throws without a transaction to undo. Table,
    // indexes and description then appear together or not at all.
    auto schema = Schema::build(def, file);
    execOn(db, "BEGIN", file);
    try {
        execOn(db, schema->createTableSql("data").c_str(), file);
        for (const std::string& sql : schema->createIndexSql()) execOn(db, sql.c_str(), file);
        schema->storeMeta(db, file);
        execOn(db, "COMMIT", file);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::shared_ptr<Connection> Connection::createMemory(const TableDef& def) {
    configureSqliteOnce();
    Schema::build(def, "");  // definition errors before anything is made
    std::shared_ptr<Connection> c(new Connection());
    const int rc = sqlite3_open_v2(":memory:", &c->db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) throw DbError(DbError::Kind::Io, msg::cannotCreate("(memory)"), sqlite3_errstr(rc));
    // No wait for locks: a private memory database has no other connection that could hold one.
    configureConnection(c->db_, 0);
    installAuthorizer(c->db_, &c->userSql);
    buildTable(c->db_, def, "(memory)");
    // canonical_ also stays empty, which is what isMemory() tests. The connection is not
    // registered, so each call makes a separate table that findOpen() cannot return.
    c->file_ = "";
    c->schema_ = Schema::load(c->db_, "(memory)");
    return c;
}

// Cached statements go first, as they were compiled for the old structure. If loading throws, the
// old schema and generation remain and only the cache is lost. Holders of the old schema pointer
// keep a valid object, and the raised generation tells cursors to look again.
void Connection::reloadSchema() {
    finalizeCache();
    schema_ = Schema::load(db_, file_);
    ++generation_;
}

// The cache owns the statement: callers reset it but do not finalize it, and the pointer is good
// only until finalizeCache() runs. The key is the exact text, so two users of the same SQL share
// one statement with its bindings and position.
sqlite3_stmt* Connection::prepare(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &s, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    // Checked after compiling, so SQL that fails to compile costs no cached statements, and before
    // inserting, so the new one survives. With 501 entries the next new text empties the cache and
    // starts again at one.
    if (cache_.size() > 500) finalizeCache();
    cache_.emplace(sql, s);
    return s;
}

void Connection::finalizeCache() {
    for (auto& [sql, s] : cache_) sqlite3_finalize(s);
    cache_.clear();
    // shaped_ holds bare copies of the pointers just finalized, so it must be emptied together
    // with cache_.
    shaped_.clear();
}

void Connection::exec(const char* sql) { execOn(db_, sql, file_.empty() ? "(memory)" : file_); }

// A row counts as success and is discarded, which suits statements that return one nobody needs.
// Only errors while running come back as a code; a text that does not compile throws from
// prepare().
int Connection::step(const std::string& sql, std::string* why) {
    sqlite3_stmt* s = prepare(sql);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        rc = SQLITE_OK;
    } else if (why) {
        *why = sqlite3_errmsg(db_);
    }
    // The reset makes the cached statement ready for its next use and ends its hold on the
    // database; it comes after the message has been copied.
    sqlite3_reset(s);
    return rc;
}

void Connection::run(const std::string& sql) {
    if (const int rc = step(sql); rc != SQLITE_OK) fail(rc);
}

void Connection::fail(int rc, const std::string& what) const {
    throwSqlite(db_, rc, file_.empty() ? "(memory)" : file_, what);
}

}  // namespace kavro::db
